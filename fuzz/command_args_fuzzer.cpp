// Feeds arbitrary argument bodies to the page's commands on the fake desktop. A refused
// call must fail with the refusal text and leave every record and shortcut as it was.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "config/app_context.h"
#include "platform/fake/fake_desktop.h"
#include "shell/app_main.h"
#include "shell/commands.h"
#include "shell/state.h"

namespace {

using namespace zorvanto;

// Commands that read arguments, plus near misses of their names.
const char* const kNames[] = {
    "set_prefs",
    "set_language",
    "set_autostart",
    "set_tray_timer",
    "open_dashboard_as",
    "open_browser_sign_in",
    "get_autostart",
    "take_pending_auth_url",
    "Set_prefs",
    "set_prefs ",
    "",
};

struct Harness {
  platform::fake::FakeDesktop* desktop = nullptr;
  std::unique_ptr<platform::App> app;

  Harness() {
    auto owned = std::make_unique<platform::fake::FakeDesktop>();
    desktop = owned.get();
    platform::AppBuilder builder(std::move(owned));
    shell::assemble(builder);
    auto outcome = builder.build(
        std::make_shared<config::AppContext>(config::build_app_context(config::AssetTable{})));
    if (!outcome.app) std::abort();
    app = std::move(outcome.app);
    desktop->fake_window("popover")->monitor = platform::Monitor{{0, 0}, {1280, 800}, 1.0};
    desktop->positioner().record(platform::StatusRect{600, 0, 80, 24, false});
  }
};

struct Snapshot {
  shell::Prefs prefs;
  std::string lang;
  bool signed_in;
  std::optional<shell::PendingAuth> pending;
  std::optional<uint64_t> dashboard;
  std::vector<platform::Accelerator> shortcuts;
  int unregisters;
  std::size_t opened;
  std::vector<std::string> autostart_calls;
  bool operator==(const Snapshot&) const = default;
};

Snapshot snapshot(Harness& h) {
  auto& app = *h.app;
  return {shell::prefs_state(app).value.get(),
          std::string(shell::tray_lang_state(app).value.get()),
          shell::signed_in_state(app).value.load(),
          shell::pending_auth_url_state(app).value.get(),
          shell::dashboard_request_state(app).value.get(),
          h.desktop->fake_global_shortcuts().registered(),
          h.desktop->fake_global_shortcuts().unregister_all_calls,
          h.desktop->fake_browser().opened().size(),
          h.desktop->fake_autostart().calls};
}

void fail(const char* what, const std::string& detail) {
  std::fprintf(stderr, "%s: %s\n", what, detail.c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static std::unique_ptr<Harness> harness;
  static unsigned runs = 0;
  // A fresh application now and then keeps the fake's records of opened pages small.
  if (!harness || ++runs % 5000 == 0) harness = std::make_unique<Harness>();
  if (size == 0) return 0;

  std::string command = kNames[data[0] % (sizeof(kNames) / sizeof(kNames[0]))];
  std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  zorvanto::Json args = zorvanto::Json::parse(text, nullptr, false);
  if (args.is_discarded()) args = zorvanto::Json(text);  // any other value must be refused too

  Snapshot before = snapshot(*harness);
  auto answer = shell::handle_command(*harness->app, command, args);
  if (answer.ok) {
    if (!shell::is_command(command)) fail("unknown name accepted", command);
    return 0;
  }
  if (!shell::is_command(command)) {
    if (answer.error != "Command " + command + " not found") fail("wrong not-found", answer.error);
  } else if (answer.error.rfind("invalid args `", 0) != 0 ||
             answer.error.find("` for command `" + command + "`: ") == std::string::npos) {
    fail("refusal without the refusal text", answer.error);
  }
  if (!(snapshot(*harness) == before)) fail("refused call had an effect", command + " " + text);
  return 0;
}
