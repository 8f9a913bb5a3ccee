#include "shell/browser_handoff.h"

#include "config/configured.h"

namespace zorvanto::shell {
namespace {

bool is_url_safe_base64(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '_';
}

bool all_url_safe_base64(std::string_view text) {
  for (char c : text) {
    if (!is_url_safe_base64(c)) return false;
  }
  return true;
}

}  // namespace

bool is_valid_state(std::string_view state) {
  if (state.size() != 48) return false;
  for (char c : state) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

bool is_valid_challenge(std::string_view challenge) {
  return challenge.size() == 43 && all_url_safe_base64(challenge);
}

bool is_valid_token_hash(std::string_view token) {
  return token.size() >= 16 && token.size() <= 256 && all_url_safe_base64(token);
}

std::string timesheet_url(std::string_view site) { return std::string(site) + "/timesheet"; }

std::optional<std::string> signed_in_timesheet_url(std::string_view site, std::string_view token) {
  if (!is_valid_token_hash(token)) return std::nullopt;
  std::string url(site);
  url.append("/desktop/open?token_hash=").append(token).append("&next=%2Ftimesheet");
  return url;
}

std::optional<std::string> sign_in_url(std::string_view site, std::string_view state,
                                       std::string_view challenge) {
  if (!is_valid_state(state) || !is_valid_challenge(challenge)) return std::nullopt;
  std::string url(site);
  url.append("/desktop/sign-in?state=").append(state).append("&challenge=").append(challenge);
  return url;
}

std::string forgot_password_url(std::string_view site) {
  return std::string(site) + "/login?mode=forgot";
}

std::string_view site_base_url() { return config::kSiteBaseUrl; }

void open_in_browser(platform::App& app, const std::string& url) {
  app.desktop().browser().open_url(url);
}

void open_browser_sign_in(platform::App& app, std::string_view state, std::string_view challenge) {
  if (auto url = sign_in_url(site_base_url(), state, challenge)) open_in_browser(app, *url);
}

void open_forgot_password(platform::App& app) {
  open_in_browser(app, forgot_password_url(site_base_url()));
}

}  // namespace zorvanto::shell
