#include "shell/browser_handoff.h"

#include <gtest/gtest.h>

#include <string>

#include "config/configured.h"
#include "config/url.h"
#include "shell/tests/command_fixture.h"

namespace zorvanto::shell {
namespace {

const std::string kSite = "https://site.example";

std::string with_char(std::string text, std::size_t at, char c) {
  text[at] = c;
  return text;
}

TEST(AddressChecks, StateIs48LowerCaseHexDigits) {
  const std::string good = std::string(40, '0') + "9abcdef1";
  EXPECT_TRUE(is_valid_state(good));
  EXPECT_FALSE(is_valid_state(good.substr(0, 47)));
  EXPECT_FALSE(is_valid_state(good + "a"));
  EXPECT_FALSE(is_valid_state(with_char(good, 3, 'A')));
  EXPECT_FALSE(is_valid_state(with_char(good, 3, 'g')));
  EXPECT_FALSE(is_valid_state(""));
}

TEST(AddressChecks, ChallengeIs43UrlSafeBase64Characters) {
  const std::string good = "AZaz09-_" + std::string(35, 'x');
  EXPECT_TRUE(is_valid_challenge(good));
  EXPECT_FALSE(is_valid_challenge(good.substr(0, 42)));
  EXPECT_FALSE(is_valid_challenge(good + "x"));
  for (char c : {'+', '/', '=', '.', '%', '&', ' ', '#', '\0'}) {
    EXPECT_FALSE(is_valid_challenge(with_char(good, 10, c))) << int(c);
  }
  EXPECT_FALSE(is_valid_challenge(with_char(good, 10, '\xc3')));
}

TEST(AddressChecks, TokenHashIs16To256UrlSafeBase64Characters) {
  EXPECT_FALSE(is_valid_token_hash(std::string(15, 'a')));
  EXPECT_TRUE(is_valid_token_hash(std::string(16, 'a')));
  EXPECT_TRUE(is_valid_token_hash(std::string(256, 'Z')));
  EXPECT_FALSE(is_valid_token_hash(std::string(257, 'Z')));
  EXPECT_FALSE(is_valid_token_hash(std::string(20, 'a') + "."));
  EXPECT_TRUE(is_valid_token_hash("-_-_-_-_-_-_-_-_"));
}

TEST(Addresses, AreBuiltOnlyFromCheckedValues) {
  EXPECT_EQ(timesheet_url(kSite), "https://site.example/timesheet");
  EXPECT_EQ(forgot_password_url(kSite), "https://site.example/login?mode=forgot");
  EXPECT_EQ(signed_in_timesheet_url(kSite, "----------------"),
            "https://site.example/desktop/open?token_hash=----------------&next=%2Ftimesheet");
  EXPECT_EQ(signed_in_timesheet_url(kSite, "abc&next=evil.example"), std::nullopt);
  const std::string state(48, 'f');
  const std::string challenge(43, '_');
  EXPECT_EQ(sign_in_url(kSite, state, challenge),
            "https://site.example/desktop/sign-in?state=" + state + "&challenge=" + challenge);
  EXPECT_EQ(sign_in_url(kSite, state + "&x=1", challenge), std::nullopt);
  EXPECT_EQ(sign_in_url(kSite, state, challenge.substr(1) + "="), std::nullopt);
}

TEST(Addresses, SiteBaseUrlIsTheConfiguredOriginWithoutTrailingSlash) {
  EXPECT_EQ(site_base_url(), config::kSiteBaseUrl);
  EXPECT_FALSE(site_base_url().ends_with("/"));
  EXPECT_TRUE(config::parse_url(site_base_url()));
}

class BrowserCommands : public testing::CommandFixture {};

TEST_F(BrowserCommands, SignInOpensOnlyWellFormedValues) {
  const std::string state(48, 'a');
  const std::string challenge(43, 'B');
  struct Case {
    std::string state, challenge;
  } refused[] = {
      {state.substr(1), challenge},          {with_char(state, 0, 'A'), challenge},
      {state, with_char(challenge, 5, '+')}, {state, with_char(challenge, 5, '/')},
      {state, with_char(challenge, 5, '=')}, {state, challenge + "B"},
  };
  for (const auto& c : refused) {
    auto answer = call("open_browser_sign_in", {{"state", c.state}, {"challenge", c.challenge}});
    EXPECT_TRUE(answer.ok);
    EXPECT_EQ(answer.value, nullptr);
  }
  EXPECT_TRUE(desktop->fake_browser().opened().empty());

  call("open_browser_sign_in", {{"state", state}, {"challenge", challenge}});
  EXPECT_EQ(desktop->fake_browser().opened(),
            std::vector<std::string>{std::string(config::kSiteBaseUrl) + "/desktop/sign-in?state=" +
                                     state + "&challenge=" + challenge});
}

TEST_F(BrowserCommands, ForgotPasswordOpensItsPage) {
  EXPECT_TRUE(call("open_forgot_password", Json(nullptr)).ok);
  EXPECT_EQ(desktop->fake_browser().opened(),
            std::vector<std::string>{std::string(config::kSiteBaseUrl) + "/login?mode=forgot"});
}

}  // namespace
}  // namespace zorvanto::shell
