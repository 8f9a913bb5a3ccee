#include "menubar/updater_cycle.h"

#include "config/app_context.h"
#include "menubar/staged_update_marker.h"
#include "menubar/tray_texts.h"
#include "platform/threads.h"
#include "shell/state.h"

namespace zorvanto::menubar {

platform::UpdaterSettings updater_settings(platform::App& app) {
  platform::UpdaterSettings settings;
  const auto& plugins = app.context().config.plugins;
  if (plugins.contains("updater")) {
    const auto& updater = plugins["updater"];
    if (updater.contains("endpoints") && updater["endpoints"].is_array() &&
        !updater["endpoints"].empty() && updater["endpoints"][0].is_string()) {
      settings.endpoint = updater["endpoints"][0].get<std::string>();
    }
    if (updater.contains("pubkey") && updater["pubkey"].is_string()) {
      settings.pubkey = updater["pubkey"].get<std::string>();
    }
  }
  settings.current_version = app.package_version();
  return settings;
}

namespace {

void notify(platform::App& app, TrayText title, const std::string& body) {
  const TrayTexts& texts = tray_texts(app);
  app.notifications().show(std::string(texts[title]), body);
}

}  // namespace

void check_and_stage_update(platform::App& app) {
  auto built = app.desktop().self_updater().build(updater_settings(app));
  if (!built.ok()) return;
  auto checked = built.value()->check();
  if (!checked.ok() || !checked.value()) return;
  const platform::UpdateOffer offer = *checked.value();

  // The same version is already on disk, waiting for the next start.
  auto marker = read_staged_marker(app);
  if (marker && *marker == offer.version) return;
  // The user already knows this release needs an administrator.
  auto blocked = read_blocked_marker(app);
  if (blocked && *blocked == offer.version) return;

  auto installed = built.value()->download_and_install(offer);
  if (!installed.ok()) {
    if (installed.error().bundle_not_writable) {
      write_blocked_marker(app, offer.version);
      notify(app, kUpdateBlockedTitle,
             fill_placeholder(tray_texts(app)[kUpdateBlockedBody], offer.version));
    }
    return;
  }
  write_staged_marker(app, offer.version);

  // A restart that works does not come back; one that fails leaves the new version for
  // the next start, and the user is told so.
  if (!shell::tray_running_state(app).value.load() && app.desktop().self_updater().restart()) {
    return;
  }
  notify(app, kUpdateReadyTitle, std::string(tray_texts(app)[kUpdateReadyBody]));
}

void update_loop_thread(platform::App& app) {
  for (;;) {
    check_and_stage_update(app);
    app.desktop().clock().sleep_ms(kUpdatePauseMs);
  }
}

void start_updater(platform::App& app) {
  clear_stale_marker(app);
  platform::App* handle = &app;
  platform::spawn_thread("updater", [handle] { update_loop_thread(*handle); });
}

}  // namespace zorvanto::menubar
