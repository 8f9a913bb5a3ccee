#include "shell/deep_link.h"

#include "config/app_context.h"
#include "shell/popover_window.h"
#include "shell/state.h"

namespace zorvanto::shell {

std::vector<DeepLink> parse_deep_links(const Json& urls) {
  std::vector<DeepLink> links;
  if (!urls.is_array()) return links;
  for (const auto& item : urls) {
    if (!item.is_string()) continue;
    const auto& text = item.get_ref<const std::string&>();
    auto url = config::parse_url(text);
    if (!url) continue;
    std::string written = url->scheme + text.substr(url->scheme.size());
    links.push_back({std::move(*url), std::move(written)});
  }
  return links;
}

void handle_deep_link(platform::App& app, const std::vector<DeepLink>& links, bool show) {
  for (const auto& link : links) {
    if (link.url.scheme != config::kDeepLinkScheme) continue;
    const std::string& text = link.text;
    if (!signed_in_state(app).value.load()) {
      uint64_t now = platform::now_ms(app.desktop().clock());
      pending_auth_url_state(app).value.set(PendingAuth{text, now});
    }
    app.emit(kAuthCallbackEvent, text);
    if (show) show_popover(app, POPOVER_ATTEMPTS);
  }
}

std::optional<std::string> take_pending_auth_url(platform::App& app) {
  std::optional<PendingAuth> kept;
  {
    auto guard = pending_auth_url_state(app).value.lock();
    kept.swap(*guard);
  }
  if (!kept) return std::nullopt;
  uint64_t now = platform::now_ms(app.desktop().clock());
  uint64_t age = now > kept->received_at_ms ? now - kept->received_at_ms : 0;
  if (age > kPendingAuthMaxAgeMs) return std::nullopt;
  return std::move(kept->url);
}

}  // namespace zorvanto::shell
