#include "shell/dashboard.h"

#include "platform/threads.h"
#include "shell/browser_handoff.h"
#include "shell/state.h"

namespace zorvanto::shell {
namespace {

// Test-and-clear under the lock: whoever finds the id still stored opens the one page.
bool claim_request(platform::App& app, uint64_t id) {
  auto guard = dashboard_request_state(app).value.lock();
  if (*guard != id) return false;
  guard->reset();
  return true;
}

}  // namespace

uint64_t announce_dashboard_request(platform::App& app) {
  uint64_t id = platform::now_ms(app.desktop().clock());
  dashboard_request_state(app).value.set(id);
  app.emit(kOpenDashboardEvent, id);
  return id;
}

void request_dashboard(platform::App& app) {
  uint64_t id = announce_dashboard_request(app);
  platform::spawn_thread("dashboard-fallback", [&app, id] { dashboard_fallback_thread(app, id); });
}

void dashboard_fallback_thread(platform::App& app, uint64_t id) {
  app.desktop().clock().sleep_ms(kDashboardFallbackMs);
  dashboard_fallback_due(app, id);
}

void dashboard_fallback_due(platform::App& app, uint64_t id) {
  if (claim_request(app, id)) open_in_browser(app, timesheet_url(site_base_url()));
}

void open_dashboard_as(platform::App& app, uint64_t id, const std::optional<std::string>& token) {
  if (!claim_request(app, id)) return;
  std::optional<std::string> url;
  if (token) url = signed_in_timesheet_url(site_base_url(), *token);
  open_in_browser(app, url ? *url : timesheet_url(site_base_url()));
}

}  // namespace zorvanto::shell
