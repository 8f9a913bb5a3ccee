#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zorvanto::config {

// An absolute hierarchical URL ("scheme://host[:port]/path[?query][#fragment]").
struct Url {
  std::string scheme;  // lower case
  std::string host;    // lower case; IPv6 literals keep their brackets
  std::optional<std::uint16_t> port;
  std::string path = "/";
  std::optional<std::string> query;
  std::optional<std::string> fragment;

  std::string to_string() const;

  bool operator==(const Url&) const = default;
};

// Accepts only URLs with an authority; user info is refused (no credentials in a constant).
std::optional<Url> parse_url(std::string_view text);

}  // namespace zorvanto::config
