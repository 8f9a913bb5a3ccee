#pragma once

#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace zorvanto::config {

// A compiled glob pattern: "?" one character, "*" any run of characters, "**" any run of
// whole path components, "[...]" a character class ("[!...]" negated, "a-z" ranges).
struct GlobParseResult;

class GlobPattern {
 public:
  static GlobParseResult parse(std::string_view pattern);

  bool matches(std::string_view text) const;
  const std::string& as_str() const { return original_; }

  bool operator==(const GlobPattern& other) const { return original_ == other.original_; }

 private:
  struct Range {
    char32_t first;
    char32_t last;
  };
  enum class Kind { kChar, kAnyChar, kAnySequence, kAnyRecursive, kWithin, kExcept };
  struct Token {
    Kind kind;
    char32_t ch = 0;
    std::vector<Range> ranges;
  };

  bool matches_from(std::size_t token, const std::u32string& text, std::size_t pos) const;

  std::string original_;
  std::vector<Token> tokens_;
};

struct GlobPatternError {
  std::size_t position;  // in characters of the pattern
  std::string message;
};

// Either the compiled pattern or why the text is not one.
struct GlobParseResult {
  std::variant<GlobPattern, GlobPatternError> value;
  bool ok() const { return value.index() == 0; }
  const GlobPattern& pattern() const { return std::get<GlobPattern>(value); }
  const GlobPatternError& error() const { return std::get<GlobPatternError>(value); }
};

inline constexpr std::string_view kInvalidRangePattern = "invalid range pattern";
inline constexpr std::string_view kWildcardsError =
    "wildcards are either regular `*` or recursive `**`";
inline constexpr std::string_view kRecursiveWildcardsError =
    "recursive wildcards must form a single path component";

}  // namespace zorvanto::config
