#include "shell/settings_commands.h"

#include "menubar/status_item_events.h"
#include "menubar/tray_texts.h"
#include "menubar/tray_timer.h"
#include "platform/accelerator.h"
#include "shell/state.h"

namespace zorvanto::shell {
namespace {

using Handler = void (*)(platform::App&, bool pressed);

// Parses and registers one optional shortcut; answers its flag.
bool register_one(platform::App& app, const std::optional<std::string>& text, Handler handler) {
  if (!text) return true;
  auto accelerator = platform::parse_accelerator(*text);
  if (!accelerator) return false;
  return app.loop().run_on_main([&app, &accelerator, handler] {
    return app.desktop().global_shortcuts().register_shortcut(
        *accelerator, [&app, handler](platform::ShortcutState state) {
          handler(app, state == platform::ShortcutState::Pressed);
        });
  });
}

// The autostart facility's answer: true only for a successful query that says enabled.
bool autostart_enabled(platform::App& app) {
  return app.desktop().autostart().is_enabled().value_or(false);
}

}  // namespace

Json shortcut_status_json(const ShortcutStatus& status) {
  Json out = Json::object();
  out["openOk"] = status.open_ok;
  out["toggleOk"] = status.toggle_ok;
  return out;
}

ShortcutStatus set_prefs(platform::App& app, const Prefs& prefs) {
  app.loop().run_on_main([&app] { app.desktop().global_shortcuts().unregister_all(); });
  ShortcutStatus status;
  status.open_ok = register_one(app, prefs.shortcut_open, menubar::on_open_shortcut);
  status.toggle_ok = register_one(app, prefs.shortcut_toggle, menubar::on_toggle_shortcut);
  prefs_state(app).value.set(prefs);
  return status;
}

std::string_view tray_language(std::string_view lang) { return lang == "es" ? "es" : "en"; }

void set_language(platform::App& app, std::string_view lang) {
  std::string_view stored = tray_language(lang);
  tray_lang_state(app).value.set(stored);
  const auto& texts = menubar::tray_texts(stored);
  {
    auto menu = tray_menu_handles_state(app).value.lock();
    if (*menu) {
      app.loop().run_on_main([&] {
        (*menu)->open->set_text(std::string(texts[menubar::kMenuOpen]));
        (*menu)->dashboard->set_text(std::string(texts[menubar::kMenuTimesheet]));
        (*menu)->autostart->set_text(std::string(texts[menubar::kMenuStartAtLogin]));
        (*menu)->quit->set_text(std::string(texts[menubar::kMenuQuit]));
      });
    }
  }
  menubar::update_timer_item(app);
  menubar::refresh_tray(app);
}

bool get_autostart(platform::App& app) { return autostart_enabled(app); }

bool set_autostart(platform::App& app, bool enabled) {
  auto& facility = app.desktop().autostart();
  if (enabled) {
    facility.enable();
  } else {
    facility.disable();
  }
  bool state = autostart_enabled(app);
  {
    auto menu = tray_menu_handles_state(app).value.lock();
    if (*menu) app.loop().run_on_main([&] { (*menu)->autostart->set_checked(state); });
  }
  return state;
}

void quit_app(platform::App& app) { app.exit(0); }

}  // namespace zorvanto::shell
