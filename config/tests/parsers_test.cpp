#include <gtest/gtest.h>

#include "config/semver.h"
#include "config/url.h"

namespace zorvanto::config {
namespace {

TEST(SemVerTest, ParsesAndPrintsCanonically) {
  struct Case {
    const char* text;
    SemVer expected;
  };
  for (const Case& c : std::vector<Case>{
           {"0.1.24", {0, 1, 24, "", ""}},
           {"10.20.30", {10, 20, 30, "", ""}},
           {"1.0.0-rc.1", {1, 0, 0, "rc.1", ""}},
           {"1.0.0-alpha-1.0+build.007", {1, 0, 0, "alpha-1.0", "build.007"}},
           {"2.0.0+20240101", {2, 0, 0, "", "20240101"}},
       }) {
    auto parsed = parse_semver(c.text);
    ASSERT_TRUE(parsed) << c.text;
    EXPECT_EQ(*parsed, c.expected) << c.text;
    EXPECT_EQ(parsed->to_string(), c.text);
  }
}

TEST(SemVerTest, RefusesMalformedText) {
  for (const char* text :
       {"", "0.1", "0.1.24.1", "v0.1.24", "01.1.24", "0.1.x", "0.1.-1", "0.1.24-", "0.1.24-01",
        "0.1.24-a..b", "0.1.24+", "0.1.24+a_b", " 0.1.24", "0.1.24 ", "99999999999999999999.0.0"}) {
    EXPECT_FALSE(parse_semver(text)) << text;
  }
}

TEST(UrlTest, ParsesAbsoluteUrls) {
  auto dev = parse_url("http://localhost:1420");
  ASSERT_TRUE(dev);
  EXPECT_EQ(*dev, (Url{"http", "localhost", 1420, "/", std::nullopt, std::nullopt}));

  auto full = parse_url("HTTPS://Example.COM/a/b?x=1#top");
  ASSERT_TRUE(full);
  EXPECT_EQ(full->to_string(), "https://example.com/a/b?x=1#top");
  EXPECT_FALSE(full->port);

  auto v6 = parse_url("http://[::1]:8080/");
  ASSERT_TRUE(v6);
  EXPECT_EQ(v6->host, "[::1]");
  EXPECT_EQ(v6->port, 8080);
}

TEST(UrlTest, RefusesMalformedUrls) {
  for (const char* text :
       {"", "localhost:1420", "http:/localhost", "http://", "http://:80", "http://localhost:99999",
        "http://localhost:12a", "http://user:secret@localhost/", "http://local host/",
        "1http://localhost", "http://localhost/a b"}) {
    EXPECT_FALSE(parse_url(text)) << text;
  }
}

}  // namespace
}  // namespace zorvanto::config
