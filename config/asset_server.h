#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/asset_table.h"

namespace zorvanto::config {

struct ServedAsset {
  std::string key;  // the table key that answered, e.g. "/index.html"
  std::vector<std::uint8_t> bytes;
  std::string content_type;
};

// Answers a request of the embedded asset protocol: the percent-decoded path without one
// trailing and one leading "/" ("" means "index.html") is tried as "/" + path, then with
// ".html", then with "/index.html", and last "/index.html". None when nothing decodes.
std::optional<ServedAsset> serve(const AssetTable& table, std::string_view request_path);

// Content type from the key's extension; "application/octet-stream" when unknown.
std::string_view content_type_for(std::string_view key);

// "%XX" with two hex digits becomes that byte; any other "%" stays as it is.
std::string percent_decode(std::string_view text);

}  // namespace zorvanto::config
