#include "shell/commands.h"

#include <array>
#include <string_view>
#include <utility>

#include "menubar/tray_timer.h"
#include "shell/browser_handoff.h"
#include "shell/command_args.h"
#include "shell/dashboard.h"
#include "shell/deep_link.h"
#include "shell/popover_window.h"
#include "shell/settings_commands.h"
#include "shell/tray_timer_args.h"

namespace zorvanto::shell {
namespace {

using platform::App;
using platform::CommandResult;

// Each reads its arguments first: a refused argument throws before any effect.
using Command = Json (*)(App& app, const ArgReader& args);

Json quit_app_command(App& app, const ArgReader&) {
  quit_app(app);
  return nullptr;
}

Json set_prefs_command(App& app, const ArgReader& args) {
  Prefs prefs = args.prefs("prefs");
  return shortcut_status_json(set_prefs(app, prefs));
}

Json set_language_command(App& app, const ArgReader& args) {
  std::string lang = args.text("lang");
  set_language(app, lang);
  return nullptr;
}

Json get_autostart_command(App& app, const ArgReader&) { return get_autostart(app); }

Json set_autostart_command(App& app, const ArgReader& args) {
  bool enabled = args.boolean("enabled");
  return set_autostart(app, enabled);
}

Json set_tray_timer_command(App& app, const ArgReader& args) {
  menubar::apply_tray_timer(app, read_tray_timer_update(args));
  return nullptr;
}

Json open_dashboard_command(App& app, const ArgReader&) {
  request_dashboard(app);
  return nullptr;
}

Json reveal_popover_command(App& app, const ArgReader&) {
  show_popover(app, POPOVER_ATTEMPTS);
  return nullptr;
}

Json open_dashboard_as_command(App& app, const ArgReader& args) {
  uint64_t id = args.whole("id");
  auto token = args.optional_text("tokenHash");
  open_dashboard_as(app, id, token);
  return nullptr;
}

Json open_browser_sign_in_command(App& app, const ArgReader& args) {
  std::string state = args.text("state");
  std::string challenge = args.text("challenge");
  open_browser_sign_in(app, state, challenge);
  return nullptr;
}

Json open_forgot_password_command(App& app, const ArgReader&) {
  open_forgot_password(app);
  return nullptr;
}

Json take_pending_auth_url_command(App& app, const ArgReader&) {
  auto url = take_pending_auth_url(app);
  return url ? Json(*url) : Json(nullptr);
}

constexpr std::array<std::pair<std::string_view, Command>, 12> kCommands = {{
    {"quit_app", quit_app_command},
    {"set_prefs", set_prefs_command},
    {"set_language", set_language_command},
    {"get_autostart", get_autostart_command},
    {"set_autostart", set_autostart_command},
    {"set_tray_timer", set_tray_timer_command},
    {"open_dashboard", open_dashboard_command},
    {"reveal_popover", reveal_popover_command},
    {"open_dashboard_as", open_dashboard_as_command},
    {"open_browser_sign_in", open_browser_sign_in_command},
    {"open_forgot_password", open_forgot_password_command},
    {"take_pending_auth_url", take_pending_auth_url_command},
}};

}  // namespace

bool is_command(std::string_view name) {
  for (const auto& [known, command] : kCommands) {
    if (known == name) return true;
  }
  return false;
}

CommandResult handle_command(App& app, const std::string& command, const Json& args) {
  for (const auto& [name, run] : kCommands) {
    if (name != command) continue;
    try {
      return CommandResult::success(run(app, ArgReader(command, args)));
    } catch (const InvalidArgs& refused) {
      return CommandResult::failure(refused.message());
    }
  }
  return CommandResult::failure("Command " + command + " not found");
}

}  // namespace zorvanto::shell
