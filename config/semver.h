#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zorvanto::config {

// A semantic version (major.minor.patch, optional "-pre" and "+build" parts).
struct SemVer {
  std::uint64_t major = 0;
  std::uint64_t minor = 0;
  std::uint64_t patch = 0;
  std::string pre;    // dot-separated identifiers without the leading "-"; empty when absent
  std::string build;  // dot-separated identifiers without the leading "+"; empty when absent

  // Canonical text form, e.g. "0.1.24" or "1.0.0-rc.1+build.5".
  std::string to_string() const;

  bool operator==(const SemVer&) const = default;
};

// Strict parse: no leading "v", no leading zeros in numbers, no empty identifiers.
std::optional<SemVer> parse_semver(std::string_view text);

}  // namespace zorvanto::config
