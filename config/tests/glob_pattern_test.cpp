#include "config/glob_pattern.h"

#include <gtest/gtest.h>

namespace zorvanto::config {
namespace {

TEST(GlobPatternTest, ReportsMalformedPatterns) {
  struct Case {
    const char* pattern;
    std::size_t position;
    std::string_view message;
  };
  for (const Case& c : std::vector<Case>{
           {"[", 0, kInvalidRangePattern},
           {"pop[over", 3, kInvalidRangePattern},
           {"a[]", 1, kInvalidRangePattern},
           {"a[!]", 1, kInvalidRangePattern},
           {"***", 2, kWildcardsError},
           {"a/****", 4, kWildcardsError},
           {"a**", 0, kRecursiveWildcardsError},
           {"**a", 2, kRecursiveWildcardsError},
           {"a/**b", 4, kRecursiveWildcardsError},
       }) {
    auto parsed = GlobPattern::parse(c.pattern);
    ASSERT_FALSE(parsed.ok()) << c.pattern;
    EXPECT_EQ(parsed.error().message, c.message) << c.pattern;
    EXPECT_EQ(parsed.error().position, c.position) << c.pattern;
  }
}

TEST(GlobPatternTest, Matches) {
  struct Case {
    const char* pattern;
    const char* text;
    bool matches;
  };
  for (const Case& c : std::vector<Case>{
           {"popover", "popover", true},
           {"popover", "popover2", false},
           {"popover", "Popover", false},
           {"popover", "popove", false},
           {"popover", "", false},
           {"pop*", "popover", true},
           {"pop*", "pop", true},
           {"*over", "popover", true},
           {"*", "", true},
           {"*", "a/b", true},
           {"p?pover", "popover", true},
           {"p?pover", "ppover", false},
           {"?", "\xC3\xA9", true},  // one character, two bytes
           {"[a-c]x", "bx", true},
           {"[a-c]x", "dx", false},
           {"[!a-c]x", "bx", false},
           {"[!a-c]x", "dx", true},
           {"[]]", "]", true},
           {"[!]]", "a", true},
           {"**/x", "x", true},
           {"**/x", "a/b/x", true},
           {"**/x", "ax", false},
           {"a/**", "a/b/c", true},
           {"a/**/b", "a/b", true},
           {"a/**/b", "a/x/y/b", true},
           {"a/**/b", "a/xb", false},
           {"**", "anything/at/all", true},
       }) {
    auto parsed = GlobPattern::parse(c.pattern);
    ASSERT_TRUE(parsed.ok()) << c.pattern;
    EXPECT_EQ(parsed.pattern().matches(c.text), c.matches) << c.pattern << " vs " << c.text;
  }
}

TEST(GlobPatternTest, InvalidUtf8IsNeverEqualToACharacter) {
  auto parsed = GlobPattern::parse("\xC3\xA9");
  ASSERT_TRUE(parsed.ok());
  EXPECT_TRUE(parsed.pattern().matches("\xC3\xA9"));
  EXPECT_FALSE(parsed.pattern().matches("\xC3"));
  EXPECT_FALSE(parsed.pattern().matches("\xA9\xC3"));
}

}  // namespace
}  // namespace zorvanto::config
