#include "menubar/updater_cycle.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "menubar/staged_update_marker.h"
#include "menubar/tests/background_fixture.h"

namespace zorvanto::menubar {
namespace {

namespace fs = std::filesystem;
using testing::BackgroundApp;

struct UpdaterCycleTest : ::testing::Test {
  BackgroundApp bg;
  fs::path home;
  fs::path marker;

  void SetUp() override {
    home =
        fs::temp_directory_path() /
        ("background-tests-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
         "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(home);
    bg.desktop->fake_paths().data_home = home / "share";
    marker = home / "share" / bg.app->context().config.identifier / "staged-update";
  }
  void TearDown() override { fs::remove_all(home); }

  void write_marker(const std::string& text) {
    fs::create_directories(marker.parent_path());
    std::ofstream(marker, std::ios::binary) << text;
  }
  std::string marker_text() {
    std::ifstream in(marker, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  platform::fake::FakeSelfUpdater& updater() { return bg.desktop->fake_self_updater(); }
  void offer(const std::string& version) {
    updater().offer = platform::UpdateOffer{version, "notes", "2026-01-05T00:00:00Z",
                                            "https://example.invalid/pkg.tar.gz", "sig"};
  }
};

TEST_F(UpdaterCycleTest, MarkerPathCreatesTheDataFolder) {
  auto path = staged_marker_path(*bg.app);
  ASSERT_TRUE(path);
  EXPECT_EQ(*path, marker);
  EXPECT_TRUE(fs::is_directory(marker.parent_path()));
}

TEST_F(UpdaterCycleTest, MarkerIsAbsentWithoutAUsableFolderOrText) {
  struct Case {
    const char* what;
    std::string content;
    bool present;
  };
  for (const Case& c : {Case{"trailing line end", "0.1.24\n", true},
                        Case{"unicode spaces", "\u00a0 0.2.0\u2003\r\n", true},
                        Case{"only white space", " \n\t\u3000", false},
                        Case{"not utf-8", "0.2.0\xff", false}, Case{"empty", "", false}}) {
    write_marker(c.content);
    auto read = read_staged_marker(*bg.app);
    EXPECT_EQ(read.has_value(), c.present) << c.what;
  }
  write_marker("0.1.24\n");
  EXPECT_EQ(read_staged_marker(*bg.app), "0.1.24");

  bg.desktop->fake_paths().data_home.reset();
  EXPECT_FALSE(read_staged_marker(*bg.app));
  // A file where the folder should be: the folder cannot be created.
  fs::create_directories(home);
  std::ofstream(home / "blocked") << "x";
  bg.desktop->fake_paths().data_home = home / "blocked";
  EXPECT_FALSE(staged_marker_path(*bg.app));
}

TEST_F(UpdaterCycleTest, StartUpDeletesOnlyAMarkerOfTheRunningVersion) {
  write_marker("0.1.24\n");
  clear_stale_marker(*bg.app);
  EXPECT_FALSE(fs::exists(marker));

  write_marker("0.1.25");
  clear_stale_marker(*bg.app);
  EXPECT_EQ(marker_text(), "0.1.25");
}

TEST_F(UpdaterCycleTest, BuildsFromTheConfiguredEndpointKeyAndVersion) {
  check_and_stage_update(*bg.app);
  ASSERT_EQ(updater().builds.size(), 1u);
  const auto& settings = updater().builds[0];
  EXPECT_EQ(settings.endpoint, config::updater_endpoint());
  EXPECT_EQ(settings.pubkey, std::string(bg.app->context().config.plugins["updater"]["pubkey"]));
  EXPECT_EQ(settings.current_version, "0.1.24");
  EXPECT_FALSE(settings.extra_ca_file);
}

TEST_F(UpdaterCycleTest, NewReleaseWithoutTimerInstallsMarksAndRestarts) {
  offer("0.1.25");
  write_marker("0.1.23");
  check_and_stage_update(*bg.app);
  EXPECT_EQ(updater().installs, (std::vector<std::string>{"0.1.25"}));
  EXPECT_EQ(marker_text(), "0.1.25");
  EXPECT_EQ(updater().restarts, 1);
  EXPECT_TRUE(bg.desktop->fake_notifications().shown().empty());
}

TEST_F(UpdaterCycleTest, RestartThatCannotHappenTellsTheUserItAppliesAtTheNextStart) {
  offer("0.1.25");
  updater().restart_fails = true;
  check_and_stage_update(*bg.app);
  EXPECT_EQ(updater().restarts, 1);
  EXPECT_EQ(marker_text(), "0.1.25");
  ASSERT_EQ(bg.desktop->fake_notifications().shown().size(), 1u);
  EXPECT_EQ(bg.desktop->fake_notifications().shown()[0].first, "Zorvanto updated");
}

TEST_F(UpdaterCycleTest, BundleThisUserCannotReplaceIsToldOncePerReleaseAndNotFetchedAgain) {
  offer("0.1.25");
  updater().bundle_not_writable = true;
  int attempts = 0;
  bg.clock().after_sleep = [&](platform::fake::FakeClock&) {
    if (++attempts == 3) throw std::runtime_error("stop");
  };
  EXPECT_THROW(update_loop_thread(*bg.app), std::runtime_error);
  EXPECT_EQ(updater().checks, 3);
  EXPECT_EQ(updater().install_calls, 1);
  EXPECT_TRUE(updater().installs.empty());
  EXPECT_FALSE(fs::exists(marker));
  EXPECT_EQ(updater().restarts, 0);
  ASSERT_EQ(bg.desktop->fake_notifications().shown().size(), 1u);
  EXPECT_EQ(
      bg.desktop->fake_notifications().shown()[0],
      std::make_pair(std::string("Zorvanto can\u2019t update itself"),
                     std::string("Version 0.1.25 is ready, but your account can\u2019t change "
                                 "the folder Zorvanto is installed in. Ask an administrator "
                                 "to install it.")));

  // A later release is worth one more try, and one more message.
  offer("0.1.26");
  check_and_stage_update(*bg.app);
  EXPECT_EQ(updater().install_calls, 2);
  EXPECT_EQ(bg.desktop->fake_notifications().shown().size(), 2u);
}

TEST_F(UpdaterCycleTest, NewReleaseWhileTimerRunsNotifiesOnceAndLaterAttemptsStopAtTheMarker) {
  offer("0.1.25");
  shell::tray_running_state(*bg.app).value = true;
  check_and_stage_update(*bg.app);
  EXPECT_EQ(updater().restarts, 0);
  ASSERT_EQ(bg.desktop->fake_notifications().shown().size(), 1u);
  EXPECT_EQ(
      bg.desktop->fake_notifications().shown()[0],
      std::make_pair(
          std::string("Zorvanto updated"),
          std::string("A new version is ready — it will apply the next time Zorvanto restarts.")));

  shell::tray_running_state(*bg.app).value = false;
  check_and_stage_update(*bg.app);
  check_and_stage_update(*bg.app);
  EXPECT_EQ(updater().checks, 3);
  EXPECT_EQ(updater().installs.size(), 1u);
  EXPECT_EQ(updater().restarts, 0);
  EXPECT_EQ(bg.desktop->fake_notifications().shown().size(), 1u);
}

TEST_F(UpdaterCycleTest, FailuresEndTheAttemptWithTheMarkerUntouched) {
  struct Case {
    const char* what;
    std::function<void(platform::fake::FakeSelfUpdater&)> arrange;
  };
  std::vector<Case> cases = {
      {"build", [](auto& u) { u.build_error = "bad key"; }},
      {"check", [](auto& u) { u.check_error = "no manifest"; }},
      {"no newer version", [](auto& u) { u.offer.reset(); }},
      {"install", [](auto& u) { u.install_error = "signature"; }},
  };
  for (auto& c : cases) {
    updater() = {};
    offer("0.1.26");
    c.arrange(updater());
    write_marker("0.1.25");
    check_and_stage_update(*bg.app);
    EXPECT_EQ(marker_text(), "0.1.25") << c.what;
    EXPECT_TRUE(updater().installs.empty()) << c.what;
    EXPECT_EQ(updater().restarts, 0) << c.what;
  }
  EXPECT_TRUE(bg.desktop->fake_notifications().shown().empty());
}

TEST_F(UpdaterCycleTest, WithoutADataFolderEveryAttemptInstallsAgain) {
  bg.desktop->fake_paths().data_home.reset();
  offer("0.1.25");
  shell::tray_running_state(*bg.app).value = true;
  check_and_stage_update(*bg.app);
  check_and_stage_update(*bg.app);
  EXPECT_EQ(updater().installs.size(), 2u);
}

TEST_F(UpdaterCycleTest, LoopRunsAtOnceThenEverySixHours) {
  int attempts = 0;
  offer("0.1.25");
  updater().install_error = "stop here";
  bg.clock().after_sleep = [&](platform::fake::FakeClock& clock) {
    attempts = updater().checks;
    if (clock.sleeps().size() == 3) throw std::runtime_error("stop");
  };
  EXPECT_THROW(update_loop_thread(*bg.app), std::runtime_error);
  EXPECT_EQ(attempts, 3);
  EXPECT_EQ(bg.clock().sleeps(), (std::vector<uint64_t>(3, 21'600'000)));
}

}  // namespace
}  // namespace zorvanto::menubar
