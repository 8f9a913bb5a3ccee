#include "shell/setup.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "config/app_context.h"
#include "menubar/click_zone.h"
#include "menubar/pill_geometry.h"
#include "menubar/tray_timer.h"
#include "platform/fake/fake_desktop.h"
#include "shell/popover_window.h"
#include "shell/state.h"

namespace zorvanto::shell {
namespace {

using platform::fake::FakeMenuItem;
using platform::fake::FakeMenuKind;

struct Setup : ::testing::Test {
  platform::fake::FakeDesktop* desktop = nullptr;
  std::unique_ptr<platform::App> app;
  std::vector<std::string> started;

  void SetUp() override {
    menubar::TRAY_GLYPH_RATIO_PPM.store(0);
    menubar::TRAY_IMAGE_WIDTH_PX.store(0);
    auto owned = std::make_unique<platform::fake::FakeDesktop>();
    desktop = owned.get();
    platform::AppBuilder builder(std::move(owned));
    manage_records(builder);
    app = builder
              .build(std::make_shared<config::AppContext>(
                  config::build_app_context(config::AssetTable{})))
              .app;
    desktop->call_from_page("plugin:event|listen", {{"event", "auth-callback"}, {"handler", 1}});
  }

  SetupThreads recorders() {
    auto note = [this](const char* name) {
      return [this, name](platform::App&) { started.push_back(name); };
    };
    return {note("bundle"), note("idle"), note("clock"), note("updater")};
  }

  std::optional<std::string> run() { return setup_menu_bar(*app, recorders()); }
  platform::fake::FakeStatusItem* item() { return desktop->fake_status_items().fake("main"); }
};

TEST_F(Setup, BuildsTheMenuBar) {
  desktop->fake_autostart().enabled = true;
  tray_lang_state(*app).value.set("es");
  ASSERT_EQ(run(), std::nullopt);
  EXPECT_TRUE(desktop->fake_desktop_shell().accessory);
  EXPECT_EQ(started, (std::vector<std::string>{"bundle", "idle", "clock", "updater"}));

  auto* tray = item();
  ASSERT_TRUE(tray);
  EXPECT_EQ(tray->settings.tooltip, "Zorvanto \xE2\x80\x94 no timer running");
  EXPECT_FALSE(tray->settings.icon_as_template);
  EXPECT_FALSE(tray->settings.menu_on_left_click);
  ASSERT_TRUE(tray->settings.menu);
  struct Entry {
    FakeMenuKind kind;
    std::string id, text;
  };
  std::vector<Entry> expected{{FakeMenuKind::Item, "timer", "Start a timer\xE2\x80\xA6"},
                              {FakeMenuKind::Separator, "", ""},
                              {FakeMenuKind::Item, "open", "Open Zorvanto"},
                              {FakeMenuKind::Item, "dashboard", "Go to Timesheet"},
                              {FakeMenuKind::Check, "autostart", "Start at login"},
                              {FakeMenuKind::Separator, "", ""},
                              {FakeMenuKind::Item, "quit", "Quit Zorvanto"}};
  const auto& entries = tray->settings.menu->entries();
  ASSERT_EQ(entries.size(), expected.size());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    auto* entry = dynamic_cast<FakeMenuItem*>(entries[i].get());
    EXPECT_EQ(entry->kind, expected[i].kind) << i;
    EXPECT_EQ(entry->id(), expected[i].id);
    EXPECT_EQ(entry->text, expected[i].text);
    EXPECT_TRUE(entry->enabled);
    EXPECT_EQ(entry->checked, i == 4);
  }
  auto handles = tray_menu_handles_state(*app).value.get();
  ASSERT_TRUE(handles);
  EXPECT_EQ(handles->autostart, entries[4]);
  EXPECT_EQ(handles->quit, entries[6]);

  // The first pill: paused 0:00, its key and click zone.
  EXPECT_EQ(tray_painted_state(*app).value.get(), "Paused 0:00");
  const auto& icon = tray->settings.icon;
  EXPECT_EQ(icon.height, 36u);
  EXPECT_EQ(menubar::TRAY_IMAGE_WIDTH_PX.load(), icon.width);
  EXPECT_EQ(menubar::TRAY_GLYPH_RATIO_PPM.load(),
            menubar::glyph_ratio_ppm(menubar::pill_glyph_ratio(icon.width)));
  std::size_t images = tray->images.size();
  menubar::paint_tray(*app, *tray, menubar::TrayState::Paused, 0, false);
  EXPECT_EQ(tray->images.size(), images);
}

TEST_F(Setup, StatusItemAndMenuEventsReachTheirHandlers) {
  ASSERT_EQ(run(), std::nullopt);
  auto* check = dynamic_cast<FakeMenuItem*>(item()->settings.menu->entries()[4].get());
  EXPECT_FALSE(check->checked);
  item()->choose_menu_item("autostart");
  EXPECT_TRUE(check->checked);
  item()->choose_menu_item("quit");
  EXPECT_EQ(desktop->fake_loop().exit_code(), 0);
  platform::StatusItemEvent leave;
  leave.kind = platform::StatusEventKind::Leave;
  leave.rect = {10, 0, 60, 24};
  item()->fire(leave);
  EXPECT_EQ(desktop->positioner().recorded(), leave.rect);
}

TEST_F(Setup, FailingAutostartQueryLeavesTheItemUnchecked) {
  desktop->fake_autostart().fail_query = true;
  ASSERT_EQ(run(), std::nullopt);
  auto* check = dynamic_cast<FakeMenuItem*>(item()->settings.menu->entries()[4].get());
  EXPECT_FALSE(check->checked);
}

TEST_F(Setup, ReturnsTheFirstFailure) {
  desktop->fake_menus().fail_at = 2;  // "open"
  EXPECT_EQ(run(), "menu item refused");
  EXPECT_FALSE(item());
  EXPECT_TRUE(started == std::vector<std::string>{"bundle"});
}

TEST_F(Setup, StatusItemFailureEndsTheStart) {
  desktop->fake_status_items().fail_with = "no tray";
  EXPECT_EQ(run(), "no tray");
  EXPECT_TRUE(tray_menu_handles_state(*app).value.get());
  EXPECT_EQ(tray_painted_state(*app).value.get(), "");
}

TEST_F(Setup, LaunchLinksAreHandledWithoutShowing) {
  desktop->fake_deep_links().launch = {"zorvanto://auth/callback?code=1"};
  ASSERT_EQ(run(), std::nullopt);
  desktop->fake_loop().drain();
  bool sent = false;
  for (const auto& e : desktop->sent_events) sent |= e.event == "auth-callback";
  EXPECT_TRUE(sent);
  EXPECT_FALSE(desktop->fake_window(kPopoverLabel)->visible);
}

TEST(AppBundle, PathChecks) {
  namespace fs = std::filesystem;
  fs::path root = fs::temp_directory_path() / ("zorvanto-bundle-" + std::to_string(::getpid()));
  fs::create_directories(root / "Example.app/Contents/MacOS");
  fs::create_directories(root / "Example.APP/Contents/MacOS");
  fs::create_directories(root / "plain/bin");
  EXPECT_EQ(app_bundle_of((root / "Example.app/Contents/MacOS/program").string()),
            (root / "Example.app").string());
  EXPECT_EQ(app_bundle_of((root / "Example.APP/Contents/MacOS/program").string()), std::nullopt);
  EXPECT_EQ(app_bundle_of((root / "plain/bin/program").string()), std::nullopt);
  EXPECT_EQ(app_bundle_of((root / "Missing.app/Contents/MacOS/program").string()), std::nullopt);
  EXPECT_EQ(app_bundle_of("program"), std::nullopt);

  platform::fake::FakeDesktop* desktop = nullptr;
  auto owned = std::make_unique<platform::fake::FakeDesktop>();
  desktop = owned.get();
  platform::AppBuilder builder(std::move(owned));
  auto app = builder
                 .build(std::make_shared<config::AppContext>(
                     config::build_app_context(config::AssetTable{})))
                 .app;
  desktop->fake_desktop_shell().exe = (root / "Example.app/Contents/MacOS/program").string();
  register_app_bundle_thread(*app);
  desktop->fake_desktop_shell().exe = (root / "plain/bin/program").string();
  register_app_bundle_thread(*app);
  EXPECT_EQ(desktop->fake_desktop_shell().registered(),
            std::vector<std::string>{(root / "Example.app").string()});
  fs::remove_all(root);
}

}  // namespace
}  // namespace zorvanto::shell
