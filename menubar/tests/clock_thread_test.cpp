#include "menubar/clock_thread.h"

#include <gtest/gtest.h>

#include <functional>

#include "menubar/tests/background_fixture.h"

namespace zorvanto::menubar {
namespace {

using testing::BackgroundApp;
using testing::kDayMs;
using testing::kMonday;

TEST(ClockSleep, AimsFifteenMillisecondsPastTheNextSecond) {
  struct Case {
    uint64_t now_ms;
    uint64_t sleep_ms;
  };
  for (Case c : {Case{400, 615}, Case{1015, 1000}, Case{1010, 1005}, Case{1990, 25},
                 Case{2000, 1015}, Case{999, 16}}) {
    EXPECT_EQ(clock_sleep_ms(c.now_ms), c.sleep_ms) << c.now_ms;
  }
}

TEST(DayText, IsZeroPaddedCalendarForm) {
  EXPECT_EQ(day_text({2026, 1, 5}), "2026-01-05");
  EXPECT_EQ(day_text({987, 12, 31}), "0987-12-31");
}

struct ClockThreadTest : ::testing::Test {
  BackgroundApp bg;
  int ticks_refreshed(ClockTicker& ticker, int ticks) {
    int refreshes = 0;
    for (int i = 0; i < ticks; ++i) {
      ticker.tick();
      refreshes += bg.desktop->fake_loop().drain();
    }
    return refreshes;
  }
};

TEST_F(ClockThreadTest, RunningTimerRefreshesEveryTickOnTheMark) {
  bg.clock().set_wall_ms(kMonday + 12 * testing::kHourMs + 400);
  bg.set_timer(true);
  ClockTicker ticker(*bg.app);
  EXPECT_EQ(ticks_refreshed(ticker, 5), 5);
  EXPECT_EQ(bg.clock().sleeps(), (std::vector<uint64_t>{615, 1000, 1000, 1000, 1000}));
  EXPECT_EQ(bg.clock().wall_ms() % 1000, 15);
  EXPECT_TRUE(bg.events("day-changed").empty());
}

TEST_F(ClockThreadTest, IdleSameDayPostsNothing) {
  bg.clock().set_wall_ms(kMonday + 12 * testing::kHourMs);
  ClockTicker ticker(*bg.app);
  EXPECT_EQ(ticks_refreshed(ticker, 10), 0);
  EXPECT_TRUE(bg.desktop->sent_events.empty());
}

TEST_F(ClockThreadTest, MidnightRefreshesAndAnnouncesTheNewDayOnce) {
  bg.clock().set_wall_ms(kMonday + kDayMs - 1500);  // 23:59:58.500
  ClockTicker ticker(*bg.app);
  ticker.tick();  // 23:59:59.015
  EXPECT_EQ(bg.desktop->fake_loop().drain(), 0);
  ticker.tick();  // 00:00:00.015
  EXPECT_EQ(bg.clock().wall_ms(), kMonday + kDayMs + 15);
  EXPECT_EQ(bg.desktop->fake_loop().drain(), 1);
  EXPECT_EQ(ticks_refreshed(ticker, 3), 0);
  EXPECT_EQ(bg.events("day-changed"), (std::vector<Json>{"2026-01-06"}));
}

TEST_F(ClockThreadTest, WakingDaysLaterAnnouncesOnlyTheCurrentDay) {
  bg.clock().set_wall_ms(kMonday + 10 * testing::kHourMs);
  ClockTicker ticker(*bg.app);
  bg.clock().after_sleep = [](platform::fake::FakeClock& clock) { clock.advance_ms(3 * kDayMs); };
  EXPECT_EQ(ticks_refreshed(ticker, 1), 1);
  EXPECT_EQ(bg.events("day-changed"), (std::vector<Json>{"2026-01-08"}));
}

TEST_F(ClockThreadTest, TimeZoneChangeBackwardsAnnouncesTheEarlierDate) {
  bg.clock().set_wall_ms(kMonday + 30 * testing::kMinuteMs);  // 00:30 UTC
  ClockTicker ticker(*bg.app);
  bg.clock().set_utc_offset_minutes(-60);
  EXPECT_EQ(ticks_refreshed(ticker, 2), 1);
  EXPECT_EQ(bg.events("day-changed"), (std::vector<Json>{"2026-01-04"}));
}

TEST_F(ClockThreadTest, TicksWithinTheDayLeaveTheLocalTimeUnread) {
  bg.clock().set_wall_ms(kMonday + 12 * testing::kHourMs);
  ClockTicker ticker(*bg.app);
  int reads = bg.clock().local_reads();
  ticks_refreshed(ticker, 30);
  EXPECT_EQ(bg.clock().local_reads(), reads);
}

TEST_F(ClockThreadTest, AJumpOfClockOrZoneAnnouncesTheDateAtTheNextTick) {
  struct Case {
    const char* what;
    std::function<void(platform::fake::FakeClock&)> jump;
    const char* day;
  };
  const Case cases[] = {
      {"zone forwards", [](auto& c) { c.set_utc_offset_minutes(13 * 60); }, "2026-01-06"},
      {"zone backwards", [](auto& c) { c.set_utc_offset_minutes(-13 * 60); }, "2026-01-04"},
      {"clock back a day", [](auto& c) { c.advance_ms(-kDayMs); }, "2026-01-04"},
      {"clock on 13 hours", [](auto& c) { c.advance_ms(13 * testing::kHourMs); }, "2026-01-06"},
  };
  for (const Case& c : cases) {
    BackgroundApp app;
    app.clock().set_wall_ms(kMonday + 11 * testing::kHourMs + 30 * testing::kMinuteMs);
    ClockTicker ticker(*app.app);
    ticker.tick();
    c.jump(app.clock());
    ticker.tick();
    EXPECT_EQ(app.desktop->fake_loop().drain(), 1) << c.what;
    EXPECT_EQ(app.events("day-changed"), (std::vector<Json>{c.day})) << c.what;
  }
}

TEST_F(ClockThreadTest, ClockBeforeTheEpochTicksEvery1015Ms) {
  bg.clock().set_wall_ms(-100'000);
  ClockTicker ticker(*bg.app);
  ticks_refreshed(ticker, 3);
  EXPECT_EQ(bg.clock().sleeps(), (std::vector<uint64_t>{1015, 1015, 1015}));
}

}  // namespace
}  // namespace zorvanto::menubar
