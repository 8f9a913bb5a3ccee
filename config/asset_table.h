#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace zorvanto::config {

// One Brotli-compressed file of the web build, keyed by its absolute path ("/index.html").
// Views only: the bytes live in static storage of the generated table (or of a test).
struct AssetEntry {
  std::string_view key;
  std::span<const std::uint8_t> stored;
};

struct ScriptHashes {
  std::vector<std::string_view> global;  // for the scripts the shell injects into every page
  std::vector<std::string_view> page;    // for the page's own inline scripts
};

// The page's SHA-256 source expressions for the shell's injected scripts.
const std::vector<std::string_view>& global_script_hashes();

class AssetTable {
 public:
  AssetTable() = default;
  explicit AssetTable(std::vector<AssetEntry> entries) : entries_(std::move(entries)) {}

  // Decompressed bytes of the entry whose key equals `key` byte for byte; none when it is
  // missing or its stored bytes are not one complete Brotli stream.
  std::optional<std::vector<std::uint8_t>> get(std::string_view key) const;

  ScriptHashes script_hashes(std::string_view key) const;

  const std::vector<AssetEntry>& entries() const { return entries_; }

 private:
  std::vector<AssetEntry> entries_;
};

// Brotli decoding as the table does it: input in pieces of at most 4,096 bytes, output
// reserved at the stored length and grown as needed.
std::optional<std::vector<std::uint8_t>> brotli_decompress(std::span<const std::uint8_t> stored);

}  // namespace zorvanto::config
