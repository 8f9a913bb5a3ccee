#include "menubar/idle_watcher.h"

#include <gtest/gtest.h>

#include "menubar/reminder.h"
#include "menubar/tests/background_fixture.h"

namespace zorvanto::menubar {
namespace {

using testing::BackgroundApp;
using testing::kHourMs;
using testing::kMinuteMs;
using testing::kMonday;

constexpr uint64_t kFails = UINT64_MAX;

struct IdleWatcherTest : ::testing::Test {
  BackgroundApp bg;
  std::unique_ptr<IdleWatcher> watcher;
  int64_t extra_ms = 0;

  void SetUp() override {
    bg.clock().set_wall_ms(kMonday + 10 * kHourMs);
    bg.clock().after_sleep = [this](platform::fake::FakeClock& clock) {
      clock.advance_ms(extra_ms);
      extra_ms = 0;
    };
    shell::signed_in_state(*bg.app).value = true;
    update_prefs([](shell::Prefs& p) { p.remind_enabled = true; });
    watcher = std::make_unique<IdleWatcher>(*bg.app);
  }

  template <class F>
  void update_prefs(F change) {
    auto prefs = shell::prefs_state(*bg.app).value.lock();
    change(*prefs);
  }

  // One tick with the given idle time; `gap_extra_ms` lengthens the 15 s sleep.
  void tick(uint64_t idle, int64_t gap_extra_ms = 0) {
    bg.desktop->fake_idle_time().fail = idle == kFails;
    if (idle != kFails) bg.desktop->fake_idle_time().secs = idle;
    extra_ms = gap_extra_ms;
    watcher->tick();
  }
  void ticks(int n, uint64_t idle) {
    for (int i = 0; i < n; ++i) tick(idle);
  }

  size_t reminders() const { return bg.desktop->fake_notifications().shown().size(); }
  std::vector<Json> returns() const { return bg.events("idle-return"); }
  uint64_t now_ms() { return platform::now_ms(bg.clock()); }
};

TEST_F(IdleWatcherTest, IdleTimeBandsCountPauseOrReset) {
  struct Case {
    uint64_t idle;
    uint64_t count_after;
  };
  for (Case c : {Case{0, 45}, Case{59, 45}, Case{60, 30}, Case{299, 30}, Case{300, 0}}) {
    SetUp();
    ticks(2, 0);
    tick(c.idle);
    EXPECT_EQ(watcher->untracked_secs(), c.count_after) << "idle " << c.idle;
  }
}

TEST_F(IdleWatcherTest, GapOf119IsATickAnd120IsASleep) {
  tick(0, 104'000);
  EXPECT_EQ(watcher->untracked_secs(), 119u);
  EXPECT_TRUE(returns().empty());

  tick(0, 105'000);
  EXPECT_EQ(watcher->untracked_secs(), 0u);
  ASSERT_EQ(returns().size(), 1u);
  EXPECT_EQ(returns()[0].dump(),
            "{\"awaySeconds\":120,\"returnedAtMs\":" + std::to_string(now_ms()) + "}");
}

TEST_F(IdleWatcherTest, ClockSetBackCountsFifteenSeconds) {
  tick(0, -kHourMs);
  EXPECT_EQ(watcher->untracked_secs(), 15u);
  tick(0, 2 * kHourMs);  // and forward past the sleep gap
  EXPECT_EQ(returns().size(), 1u);
}

TEST_F(IdleWatcherTest, ReturnReportsTheAwayPeak) {
  ticks(1, 30);
  EXPECT_FALSE(watcher->away());
  tick(600);  // idleMin 10
  tick(615);
  tick(630);
  EXPECT_TRUE(watcher->away());
  EXPECT_TRUE(returns().empty());
  tick(3);
  ASSERT_EQ(returns().size(), 1u);
  EXPECT_EQ(returns()[0], idle_return_payload(630, now_ms()));
  EXPECT_EQ(watcher->away_peak_secs(), 0u);
  tick(3);
  EXPECT_EQ(returns().size(), 1u);
}

TEST_F(IdleWatcherTest, SleepWhileAwayReportsOnceWithTheLargerOfPeakAndGap) {
  tick(900);
  tick(915);
  tick(0, 185'000);  // a 200 s gap
  tick(0);
  ASSERT_EQ(returns().size(), 1u);
  EXPECT_EQ(returns()[0]["awaySeconds"], 915u);

  tick(700);
  tick(0, 3 * kHourMs);
  ASSERT_EQ(returns().size(), 2u);
  EXPECT_EQ(returns()[1]["awaySeconds"], 3u * 3600 + 15);
}

TEST_F(IdleWatcherTest, ReturnIsSentWhateverTheSignInAndTimer) {
  shell::signed_in_state(*bg.app).value = false;
  bg.set_timer(true);
  tick(700);
  tick(0);
  EXPECT_EQ(returns().size(), 1u);
}

TEST_F(IdleWatcherTest, ZeroMinutePrefsBehaveAsOne) {
  update_prefs([](shell::Prefs& p) {
    p.idle_min = 0;
    p.remind_after_min = 0;
  });
  tick(59);
  EXPECT_FALSE(watcher->away());
  tick(60);
  EXPECT_TRUE(watcher->away());
  tick(0);
  tick(0);
  EXPECT_EQ(reminders(), 0u);
  tick(0);  // count reaches 60 s
  EXPECT_EQ(reminders(), 1u);
}

TEST_F(IdleWatcherTest, FailedQueryEndsTheTickWithNothingChanged) {
  ticks(2, 0);
  tick(kFails);
  EXPECT_EQ(watcher->untracked_secs(), 30u);
  EXPECT_TRUE(returns().empty());
}

TEST_F(IdleWatcherTest, ClosedGatesKeepTheCountAtZero) {
  struct Case {
    const char* what;
    std::function<void(IdleWatcherTest&)> arrange;
  };
  std::vector<Case> cases = {
      {"signed out", [](IdleWatcherTest& t) { shell::signed_in_state(*t.bg.app).value = false; }},
      {"reminders off",
       [](IdleWatcherTest& t) {
         t.update_prefs([](shell::Prefs& p) { p.remind_enabled = false; });
       }},
      {"before the window",
       [](IdleWatcherTest& t) { t.bg.clock().set_wall_ms(kMonday + 8 * kHourMs); }},
      {"saturday, weekdays only",
       [](IdleWatcherTest& t) {
         t.bg.clock().set_wall_ms(kMonday + 5 * 24 * kHourMs + 10 * kHourMs);
       }},
  };
  for (auto& c : cases) {
    SetUp();
    c.arrange(*this);
    watcher = std::make_unique<IdleWatcher>(*bg.app);
    ticks(100, 0);
    EXPECT_EQ(watcher->untracked_secs(), 0u) << c.what;
    EXPECT_EQ(reminders(), 0u) << c.what;
  }
}

TEST(ReminderGates, LocalTimeWindowAndDays) {
  shell::Prefs prefs;
  prefs.remind_enabled = true;
  auto at = [](uint32_t weekday, uint32_t hour, uint32_t minute) {
    platform::LocalDateTime t;
    t.weekday = weekday;
    t.hour = hour;
    t.minute = minute;
    t.second = 59;
    return t;
  };
  EXPECT_TRUE(reminder_gates_open(prefs, true, at(1, 9, 0)));
  EXPECT_FALSE(reminder_gates_open(prefs, true, at(1, 8, 59)));
  EXPECT_TRUE(reminder_gates_open(prefs, true, at(5, 17, 59)));
  EXPECT_FALSE(reminder_gates_open(prefs, true, at(5, 18, 0)));
  EXPECT_FALSE(reminder_gates_open(prefs, true, at(6, 10, 0)));
  EXPECT_FALSE(reminder_gates_open(prefs, true, at(0, 10, 0)));
  EXPECT_FALSE(reminder_gates_open(prefs, false, at(1, 10, 0)));
  prefs.remind_weekdays_only = false;
  EXPECT_TRUE(reminder_gates_open(prefs, true, at(0, 10, 0)));
  prefs.remind_start_min = 600;
  prefs.remind_end_min = 600;
  EXPECT_FALSE(reminder_gates_open(prefs, true, at(1, 10, 0)));
  prefs.remind_start_min = 1200;
  prefs.remind_end_min = 60;  // no wrap past midnight
  EXPECT_FALSE(reminder_gates_open(prefs, true, at(1, 23, 0)));
  EXPECT_FALSE(reminder_gates_open(prefs, true, at(1, 0, 30)));
}

TEST_F(IdleWatcherTest, FirstReminderAfterTwentyMinutesThenAnHourOfCoolDown) {
  ticks(79, 0);
  EXPECT_EQ(reminders(), 0u);
  tick(0);
  ASSERT_EQ(reminders(), 1u);
  EXPECT_EQ(bg.desktop->fake_notifications().shown()[0],
            std::make_pair(std::string("No timer running"),
                           std::string("Still working? Start a timer so the time counts.")));
  EXPECT_EQ(watcher->untracked_secs(), 0u);
  EXPECT_EQ(watcher->since_reminder_secs(), 0u);

  // The count reaches the threshold again after 80 ticks but waits for the hour.
  ticks(80, 0);
  EXPECT_EQ(reminders(), 1u);
  EXPECT_EQ(watcher->untracked_secs(), 1200u);
  ticks(10, kFails);  // failed queries do not count toward the hour
  ticks(159, 0);
  EXPECT_EQ(reminders(), 1u);
  EXPECT_EQ(watcher->since_reminder_secs(), 3585u);
  tick(0);
  EXPECT_EQ(reminders(), 2u);
}

TEST_F(IdleWatcherTest, RunningTimerClearsTheCoolDown) {
  ticks(80, 0);
  ASSERT_EQ(reminders(), 1u);
  bg.set_timer(true);
  tick(0);
  EXPECT_FALSE(watcher->since_reminder_secs());
  EXPECT_EQ(watcher->untracked_secs(), 0u);
  bg.set_timer(false);
  ticks(80, 0);
  EXPECT_EQ(reminders(), 2u);
}

TEST_F(IdleWatcherTest, ReminderNamesTheResumeLabelCutToFortyCharacters) {
  shell::tray_resume_state(*bg.app).value.set(
      {std::string("Ñandú project · a task with a rather long name indeed"), 0, std::nullopt});
  shell::tray_lang_state(*bg.app).value.set("es");
  ticks(80, 0);
  ASSERT_EQ(reminders(), 1u);
  auto [title, body] = bg.desktop->fake_notifications().shown()[0];
  EXPECT_EQ(title, "Ningún timer en marcha");
  EXPECT_EQ(
      body,
      "¿Sigues trabajando? Pulsa ▶ en la barra de menús para continuar Ñandú project · a task "
      "with a rather lo….");
}

TEST(ReminderBody, EmptyOrMissingLabelGivesTheStartText) {
  const TrayTexts& en = tray_texts("en");
  EXPECT_EQ(reminder_body(en, std::nullopt), "Still working? Start a timer so the time counts.");
  EXPECT_EQ(reminder_body(en, std::string()), "Still working? Start a timer so the time counts.");
  EXPECT_EQ(reminder_body(en, std::string("Acme {x}")),
            "Still working? Press ▶ in the menu bar to continue Acme {x}.");
}

}  // namespace
}  // namespace zorvanto::menubar
