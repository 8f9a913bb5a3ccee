/*
 * Tests the Brotli-compressed asset table, its generated embedded copy and the server that maps
 * request paths to entries. Tables are either the generated one, compared entry by entry with
 * fixture files on disk, or built in the test through OwnedTable from bytes compressed here,
 * including deliberately broken streams. serve is checked for lookup, fallbacks and content types,
 * brotli_decompress for truncated and padded input, and script_hashes for the hash format.
 */
#include "config/asset_table.h"

#include <brotli/encode.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include "config/asset_server.h"
#include "config/embedded_assets.h"

namespace zorvanto::config {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes bytes_of(std::string_view text) { return Bytes(text.begin(), text.end()); }

// The output buffer starts at the encoder's worst-case size and is shrunk to the size it reports;
// a failed encode only records a test failure.
Bytes compress(const Bytes& input, int quality = 5) {
  Bytes out(BrotliEncoderMaxCompressedSize(input.size()));
  std::size_t size = out.size();
  EXPECT_TRUE(BrotliEncoderCompress(quality, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC,
                                    input.size(), input.data(), &size, out.data()));
  out.resize(size);
  return out;
}

Bytes random_bytes(std::size_t size) {
  // A fixed seed makes the bytes, and so the compressed sizes asserted below, the same on every
  // run.
  std::mt19937 generator(20240101);
  Bytes out(size);
  for (auto& b : out) b = static_cast<std::uint8_t>(generator());
  return out;
}

// Owns the stored bytes behind an in-code table.
struct OwnedTable {
  std::vector<std::pair<std::string, Bytes>> stored;
  // Builds a new AssetTable on each call from stored, keeping its order.
  AssetTable table() const {
    std::vector<AssetEntry> entries;
    for (const auto& [key, bytes] : stored) entries.push_back({key, bytes});
    return AssetTable(std::move(entries));
  }
};

std::string fixture_file(const std::string& relative) {
  // A missing file reads as an empty string, which the caller asserts against.
  std::ifstream in(std::filesystem::path(CONFIG_FIXTURE_DIR) / relative, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(EmbeddedAssetsTest, GeneratedTableHoldsEveryFixtureFileCompressed) {
  const AssetTable& table = embedded_assets();
  std::vector<std::string_view> keys;
  for (const AssetEntry& entry : table.entries()) keys.push_back(entry.key);
  EXPECT_EQ(keys,
            (std::vector<std::string_view>{"/about.html", "/assets/app.js", "/assets/style.css",
                                           "/index.html", "/x/index.html"}));
  for (const AssetEntry& entry : table.entries()) {
    const std::string original = fixture_file(std::string(entry.key.substr(1)));
    ASSERT_FALSE(original.empty()) << entry.key;
    // Stored bytes must differ from the file, showing the entry is kept compressed, while get must
    // return the original.
    EXPECT_NE(Bytes(entry.stored.begin(), entry.stored.end()), bytes_of(original)) << entry.key;
    EXPECT_EQ(table.get(entry.key), bytes_of(original)) << entry.key;
  }
  EXPECT_FALSE(table.get("/missing.html"));
  EXPECT_FALSE(table.get("index.html")) << "keys match byte for byte, leading slash included";
}

TEST(AssetServerTest, ServingOrderAndContentTypes) {
  struct Case {
    const char* request;
    const char* key;
    const char* content_type;
  };
  // A request is tried as an exact key and with ".html" or "/index.html" appended, so "/about/"
  // still reaches "/about.html"; "%61" decodes to 'a', while malformed escapes such as "%", "%4"
  // or "%zz", like unknown paths, fall back to "/index.html".
  for (const Case& c : std::vector<Case>{
           {"/", "/index.html", "text/html"},
           {"", "/index.html", "text/html"},
           {"index.html", "/index.html", "text/html"},
           {"/index.html", "/index.html", "text/html"},
           {"/foo", "/index.html", "text/html"},
           {"/about", "/about.html", "text/html"},
           {"/about/", "/about.html", "text/html"},
           {"/x", "/x/index.html", "text/html"},
           {"/x/", "/x/index.html", "text/html"},
           {"/assets/app.js", "/assets/app.js", "text/javascript"},
           {"/assets/style.css", "/assets/style.css", "text/css"},
           {"/assets/%61pp.js", "/assets/app.js", "text/javascript"},
           {"//about", "/index.html", "text/html"},  // only one leading "/" is dropped
           {"/%", "/index.html", "text/html"},
           {"/%4", "/index.html", "text/html"},
           {"/about%zz", "/index.html", "text/html"},
       }) {
    auto served = serve(embedded_assets(), c.request);
    ASSERT_TRUE(served) << c.request;
    EXPECT_EQ(served->key, c.key) << c.request;
    EXPECT_EQ(served->content_type, c.content_type) << c.request;
    EXPECT_EQ(served->bytes, embedded_assets().get(c.key)) << c.request;
  }
}

TEST(AssetServerTest, UndecodableEntriesCountAsMissing) {
  const Bytes garbage = bytes_of("definitely not brotli");
  Bytes truncated = compress(random_bytes(10000));
  truncated.resize(truncated.size() / 2);
  // Every candidate for "/about" except "/about/index.html" is undecodable, so serve must skip
  // them rather than give up.
  OwnedTable owned{{
      {"/about", garbage},
      {"/about.html", truncated},
      {"/about/index.html", compress(bytes_of("about page"))},
      {"/broken", garbage},
      {"/index.html", compress(bytes_of("the page"))},
  }};
  const AssetTable table = owned.table();

  auto about = serve(table, "/about");
  ASSERT_TRUE(about);
  EXPECT_EQ(about->key, "/about/index.html");
  EXPECT_EQ(about->bytes, bytes_of("about page"));

  auto broken = serve(table, "/broken");
  ASSERT_TRUE(broken);
  // An undecodable exact match falls back to the index page.
  EXPECT_EQ(broken->key, "/index.html");

  OwnedTable no_page{{{"/index.html", garbage}}};
  // When the index page itself cannot be decoded, or the table is empty, serve returns nothing.
  EXPECT_FALSE(serve(no_page.table(), "/"));
  EXPECT_FALSE(serve(AssetTable{}, "/"));
}

TEST(AssetTableTest, DecodesStreamsLargerThanOneInputPiece) {
  const Bytes incompressible = random_bytes(100 * 1024);
  const Bytes zeros(3 * 1024 * 1024, 0);  // output far beyond the stored length
  const Bytes empty;
  OwnedTable owned{{{"/random.bin", compress(incompressible)},
                    {"/zeros.bin", compress(zeros)},
                    {"/empty.txt", compress(empty)}}};
  // More than four 4096-byte pieces of stored input force several input steps; the zeros compress
  // below 4096 bytes yet expand to 3 MiB, so the output must grow many times.
  ASSERT_GT(owned.stored[0].second.size(), 4 * 4096u);
  ASSERT_LT(owned.stored[1].second.size(), 4096u);
  const AssetTable table = owned.table();
  EXPECT_EQ(table.get("/random.bin"), incompressible);
  EXPECT_EQ(table.get("/zeros.bin"), zeros);
  // The empty input still compresses to a non-empty stream, which must decode to empty bytes
  // rather than nullopt.
  EXPECT_EQ(table.get("/empty.txt"), empty);
}

TEST(AssetTableTest, RefusesTruncatedOrPaddedStreams) {
  const Bytes stored = compress(random_bytes(20000));
  // A cut at 0 gives empty input, which is not a complete stream; the other cuts end mid-stream.
  for (std::size_t cut : {std::size_t{0}, std::size_t{1}, std::size_t{4096}, stored.size() - 1}) {
    EXPECT_FALSE(brotli_decompress(std::span(stored).first(cut))) << "cut at " << cut;
  }
  Bytes padded = stored;
  padded.push_back(0);
  // One byte after the end of the stream makes the whole decode fail, so all input must be
  // consumed.
  EXPECT_FALSE(brotli_decompress(padded));
  EXPECT_TRUE(brotli_decompress(stored));
}

TEST(AssetTableTest, ScriptHashesAreFourGlobalSourceExpressions) {
  const ScriptHashes hashes = embedded_assets().script_hashes("/index.html");
  ASSERT_EQ(hashes.global.size(), 4u);
  for (std::string_view hash : hashes.global) {
    // 53 is "'sha256-" (8 characters), 44 Base64 characters of a 32-byte digest ending in "=", and
    // the closing "'".
    EXPECT_EQ(hash.size(), 53u) << hash;
    EXPECT_TRUE(hash.starts_with("'sha256-") && hash.ends_with("='")) << hash;
  }
  EXPECT_TRUE(hashes.page.empty());
}

TEST(AssetServerTest, ContentTypeFromTheLastNameExtension) {
  struct Case {
    const char* key;
    const char* type;
  };
  // Extensions match case-insensitively and only in the last path segment, so "/dir.css/file" has
  // none; ".wasm", like a missing extension, maps to application/octet-stream.
  for (const Case& c : std::vector<Case>{
           {"/index.html", "text/html"},
           {"/a.HTML", "text/html"},
           {"/a.mjs", "text/javascript"},
           {"/a.json", "application/json"},
           {"/a.svg", "image/svg+xml"},
           {"/a.png", "image/png"},
           {"/favicon.ico", "image/x-icon"},
           {"/f.woff2", "font/woff2"},
           {"/robots.txt", "text/plain"},
           {"/a.wasm", "application/octet-stream"},
           {"/noext", "application/octet-stream"},
           {"/dir.css/file", "application/octet-stream"},
       }) {
    EXPECT_EQ(content_type_for(c.key), c.type) << c.key;
  }
}

}  // namespace
}  // namespace zorvanto::config
