#include "config/asset_table.h"

#include <brotli/decode.h>

#include <algorithm>
#include <memory>

namespace zorvanto::config {
namespace {

constexpr std::size_t kInputPiece = 4096;

struct DecoderDeleter {
  void operator()(BrotliDecoderState* state) const { BrotliDecoderDestroyInstance(state); }
};

}  // namespace

const std::vector<std::string_view>& global_script_hashes() {
  static const std::vector<std::string_view> hashes = {
      "'sha256-sSbI5JZieL3w9qOGNMZhTqjkDANzSGB+6awB7KMKUQY='",
      "'sha256-2vZ9xlXve9xXHn3fV5c4Hq3qrFQs1qffFQQEUaLeHXQ='",
      "'sha256-ZlxbtDyCQyUthRIJMtoi3r3ctWrrhkzID5/2eaA11PY='",
      "'sha256-8jVQS4jS9qdMXAOtRWpUceJYAJdsJ/BiYxvd85z+tX0='",
  };
  return hashes;
}

std::optional<std::vector<std::uint8_t>> brotli_decompress(std::span<const std::uint8_t> stored) {
  std::unique_ptr<BrotliDecoderState, DecoderDeleter> decoder(
      BrotliDecoderCreateInstance(nullptr, nullptr, nullptr));
  if (!decoder) return std::nullopt;

  std::vector<std::uint8_t> out(std::max<std::size_t>(stored.size(), 1));
  std::size_t written = 0;
  std::size_t consumed = 0;  // bytes handed to the decoder so far
  const std::uint8_t* next_in = nullptr;
  std::size_t avail_in = 0;

  while (true) {
    if (avail_in == 0 && consumed < stored.size()) {
      next_in = stored.data() + consumed;
      avail_in = std::min(kInputPiece, stored.size() - consumed);
      consumed += avail_in;
    }
    std::uint8_t* next_out = out.data() + written;
    std::size_t avail_out = out.size() - written;
    BrotliDecoderResult result = BrotliDecoderDecompressStream(decoder.get(), &avail_in, &next_in,
                                                               &avail_out, &next_out, nullptr);
    written = static_cast<std::size_t>(next_out - out.data());
    switch (result) {
      case BROTLI_DECODER_RESULT_SUCCESS:
        // Bytes after the end of the stream mean the entry is not what was stored.
        if (avail_in != 0 || consumed != stored.size()) return std::nullopt;
        out.resize(written);
        return out;
      case BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT:
        out.resize(out.size() * 2);
        break;
      case BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT:
        if (consumed == stored.size()) return std::nullopt;  // truncated
        break;
      case BROTLI_DECODER_RESULT_ERROR:
      default:
        return std::nullopt;
    }
  }
}

std::optional<std::vector<std::uint8_t>> AssetTable::get(std::string_view key) const {
  for (const AssetEntry& entry : entries_) {
    if (entry.key == key) return brotli_decompress(entry.stored);
  }
  return std::nullopt;
}

ScriptHashes AssetTable::script_hashes(std::string_view /*key*/) const {
  return ScriptHashes{global_script_hashes(), {}};
}

}  // namespace zorvanto::config
