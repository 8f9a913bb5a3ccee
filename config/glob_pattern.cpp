#include "config/glob_pattern.h"

#include <algorithm>

namespace zorvanto::config {
namespace {

// Bytes that do not form valid UTF-8 map to unpaired surrogates, so they compare unequal to
// every real character yet still count as one character each.
std::u32string decode_utf8(std::string_view text) {
  std::u32string out;
  std::size_t i = 0;
  while (i < text.size()) {
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    unsigned char lead = byte(i);
    std::size_t length = lead < 0x80           ? 1
                         : (lead >> 5) == 0x6  ? 2
                         : (lead >> 4) == 0xe  ? 3
                         : (lead >> 3) == 0x1e ? 4
                                               : 0;
    char32_t cp = length == 1   ? lead
                  : length == 2 ? lead & 0x1f
                  : length == 3 ? lead & 0x0f
                                : lead & 0x07;
    bool valid = length != 0 && i + length <= text.size();
    for (std::size_t k = 1; valid && k < length; ++k) {
      valid = (byte(i + k) & 0xc0) == 0x80;
      cp = (cp << 6) | (byte(i + k) & 0x3f);
    }
    static constexpr char32_t kMinimum[] = {0, 0, 0x80, 0x800, 0x10000};
    valid = valid && cp >= kMinimum[length] && cp <= 0x10ffff && !(cp >= 0xd800 && cp <= 0xdfff);
    if (!valid) {
      out.push_back(0xdc00 + lead);
      ++i;
    } else {
      out.push_back(cp);
      i += length;
    }
  }
  return out;
}

bool is_separator(char32_t c) { return c == U'/'; }

}  // namespace

GlobParseResult GlobPattern::parse(std::string_view pattern) {
  const std::u32string chars = decode_utf8(pattern);
  GlobPattern compiled;
  compiled.original_ = std::string(pattern);
  auto fail = [](std::size_t position, std::string_view message) {
    return GlobParseResult{GlobPatternError{position, std::string(message)}};
  };
  auto class_ranges = [&](std::size_t begin, std::size_t end) {
    std::vector<Range> ranges;
    for (std::size_t k = begin; k < end;) {
      if (k + 3 <= end && chars[k + 1] == U'-') {
        ranges.push_back({chars[k], chars[k + 2]});
        k += 3;
      } else {
        ranges.push_back({chars[k], chars[k]});
        k += 1;
      }
    }
    return ranges;
  };

  std::size_t i = 0;
  while (i < chars.size()) {
    char32_t c = chars[i];
    if (c == U'?') {
      compiled.tokens_.push_back({Kind::kAnyChar, 0, {}});
      ++i;
    } else if (c == U'*') {
      std::size_t start = i;
      while (i < chars.size() && chars[i] == U'*') ++i;
      std::size_t count = i - start;
      if (count > 2) return fail(start + 2, kWildcardsError);
      if (count == 1) {
        compiled.tokens_.push_back({Kind::kAnySequence, 0, {}});
        continue;
      }
      // "**" must be a whole component: at the start or after "/", and at the end or before "/".
      if (start != 0 && !is_separator(chars[start - 1])) {
        return fail(start - 1, kRecursiveWildcardsError);
      }
      if (i < chars.size()) {
        if (!is_separator(chars[i])) return fail(i, kRecursiveWildcardsError);
        ++i;  // the separator belongs to the recursive wildcard
      }
      if (compiled.tokens_.empty() || compiled.tokens_.back().kind != Kind::kAnyRecursive) {
        compiled.tokens_.push_back({Kind::kAnyRecursive, 0, {}});
      }
    } else if (c == U'[') {
      // The first character after "[" or "[!" is always a member, so "[]]" holds "]".
      bool negated = i + 1 < chars.size() && chars[i + 1] == U'!';
      std::size_t first = i + (negated ? 2 : 1);
      std::size_t close = first + 1;
      while (close < chars.size() && chars[close] != U']') ++close;
      if (close >= chars.size()) return fail(i, kInvalidRangePattern);
      compiled.tokens_.push_back(
          {negated ? Kind::kExcept : Kind::kWithin, 0, class_ranges(first, close)});
      i = close + 1;
    } else {
      compiled.tokens_.push_back({Kind::kChar, c, {}});
      ++i;
    }
  }
  return GlobParseResult{std::move(compiled)};
}

bool GlobPattern::matches(std::string_view text) const {
  return matches_from(0, decode_utf8(text), 0);
}

bool GlobPattern::matches_from(std::size_t t, const std::u32string& text, std::size_t pos) const {
  for (; t < tokens_.size(); ++t) {
    const Token& token = tokens_[t];
    switch (token.kind) {
      case Kind::kAnySequence:
        for (std::size_t next = pos; next <= text.size(); ++next) {
          if (matches_from(t + 1, text, next)) return true;
        }
        return false;
      case Kind::kAnyRecursive:
        // Zero components, or resume after any separator; at the end it takes everything.
        if (t + 1 == tokens_.size()) return true;
        if (matches_from(t + 1, text, pos)) return true;
        for (std::size_t next = pos; next < text.size(); ++next) {
          if (is_separator(text[next]) && matches_from(t + 1, text, next + 1)) return true;
        }
        return false;
      default:
        break;
    }
    if (pos >= text.size()) return false;
    char32_t c = text[pos];
    bool ok = false;
    switch (token.kind) {
      case Kind::kChar:
        ok = c == token.ch;
        break;
      case Kind::kAnyChar:
        ok = true;
        break;
      case Kind::kWithin:
      case Kind::kExcept: {
        bool inside = std::any_of(token.ranges.begin(), token.ranges.end(),
                                  [c](const Range& r) { return r.first <= c && c <= r.last; });
        ok = inside == (token.kind == Kind::kWithin);
        break;
      }
      default:
        break;
    }
    if (!ok) return false;
    ++pos;
  }
  return pos == text.size();
}

}  // namespace zorvanto::config
