#include "platform/gtk/minisign_verify.h"

#include <sodium.h>

#include <cstring>
#include <vector>

namespace zorvanto::platform::gtk {
namespace {

bool sodium_ready() {
  static const bool ready = sodium_init() >= 0;
  return ready;
}

std::optional<std::vector<uint8_t>> from_base64(std::string_view text) {
  std::vector<uint8_t> out(text.size() / 4 * 3 + 3);
  size_t len = 0;
  if (sodium_base642bin(out.data(), out.size(), text.data(), text.size(), " \t\r\n", &len, nullptr,
                        sodium_base64_VARIANT_ORIGINAL) != 0) {
    return std::nullopt;
  }
  out.resize(len);
  return out;
}

std::vector<std::string_view> lines_of(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!line.empty()) lines.push_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

bool starts_with(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

// The text of a minisign file, or the decoded text when it came as Base64.
std::optional<std::string> file_text(std::string_view text) {
  if (starts_with(text, "untrusted comment:")) return std::string(text);
  auto decoded = from_base64(text);
  if (!decoded) return std::nullopt;
  return std::string(decoded->begin(), decoded->end());
}

constexpr std::string_view kTrusted = "trusted comment: ";

}  // namespace

std::optional<MinisignPublicKey> parse_minisign_public_key(std::string_view text) {
  std::string key_line;
  if (auto decoded = from_base64(text); decoded && decoded->size() == 42) {
    key_line = std::string(text);
  } else if (auto file = file_text(text)) {
    auto lines = lines_of(*file);
    if (lines.empty()) return std::nullopt;
    key_line = std::string(lines.back());
  } else {
    return std::nullopt;
  }
  auto raw = from_base64(key_line);
  if (!raw || raw->size() != 42 || (*raw)[0] != 'E' || (*raw)[1] != 'd') return std::nullopt;
  MinisignPublicKey key;
  std::memcpy(key.key_id.data(), raw->data() + 2, 8);
  std::memcpy(key.key.data(), raw->data() + 10, 32);
  return key;
}

std::optional<std::string> minisign_verify(const MinisignPublicKey& key, std::string_view signature,
                                           std::string_view message) {
  if (!sodium_ready()) return "the signature library could not start";
  auto file = file_text(signature);
  if (!file) return "the signature is not minisign text";
  auto lines = lines_of(*file);
  if (lines.size() != 4 || !starts_with(lines[0], "untrusted comment:") ||
      !starts_with(lines[2], kTrusted)) {
    return "the signature is not minisign text";
  }
  auto sig = from_base64(lines[1]);
  if (!sig || sig->size() != 74) return "the signature line is malformed";
  if ((*sig)[0] != 'E' || ((*sig)[1] != 'd' && (*sig)[1] != 'D')) {
    return "unknown signature algorithm";
  }
  if (std::memcmp(sig->data() + 2, key.key_id.data(), 8) != 0) {
    return "the signature was made with another key";
  }
  const uint8_t* sig_bytes = sig->data() + 10;
  bool prehashed = (*sig)[1] == 'D';
  int bad;
  if (prehashed) {
    uint8_t digest[crypto_generichash_BYTES_MAX];
    crypto_generichash(digest, sizeof digest, reinterpret_cast<const uint8_t*>(message.data()),
                       message.size(), nullptr, 0);
    bad = crypto_sign_verify_detached(sig_bytes, digest, sizeof digest, key.key.data());
  } else {
    bad = crypto_sign_verify_detached(sig_bytes, reinterpret_cast<const uint8_t*>(message.data()),
                                      message.size(), key.key.data());
  }
  if (bad) return "the signature does not match the package";

  std::string_view trusted = lines[2].substr(kTrusted.size());
  auto global = from_base64(lines[3]);
  if (!global || global->size() != 64) return "the trusted comment's signature is malformed";
  std::vector<uint8_t> signed_part(sig_bytes, sig_bytes + 64);
  signed_part.insert(signed_part.end(), trusted.begin(), trusted.end());
  if (crypto_sign_verify_detached(global->data(), signed_part.data(), signed_part.size(),
                                  key.key.data())) {
    return "the trusted comment's signature does not match";
  }
  return std::nullopt;
}

}  // namespace zorvanto::platform::gtk
