#include "menubar/clock_thread.h"

#include <cstdio>

#include "menubar/tray_timer.h"
#include "platform/threads.h"

namespace zorvanto::menubar {

uint64_t clock_sleep_ms(uint64_t now_ms) { return 1015 - now_ms % 1000; }

shell::LocalDate local_date_of(const platform::LocalDateTime& local) {
  return {local.year, local.month, local.day};
}

shell::LocalDate local_today(platform::Clock& clock) { return local_date_of(clock.local_now()); }

std::string day_text(const shell::LocalDate& day) {
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u", day.year, day.month, day.day);
  return text;
}

ClockTicker::ClockTicker(platform::App& app)
    : app_(app),
      clock_(app.desktop().clock()),
      timer_(shell::tray_timer_state(app)),
      day_(clock_.local_day()),
      last_day_(local_date_of(day_.date)) {}

void ClockTicker::tick() {
  clock_.sleep_ms(clock_sleep_ms(platform::now_ms(clock_)));
  bool running = timer_.value.lock()->has_value();
  // Most ticks fall inside the day last read: no time-zone work beyond the check.
  if (!day_.covers(clock_.wall_ms()) || clock_.zone_changed()) day_ = clock_.local_day();
  shell::LocalDate today = local_date_of(day_.date);
  if (!running && today == last_day_) return;
  platform::App* app = &app_;
  app_.loop().post([app] { platform::run_guarded_on_main([app] { refresh_tray_task(*app); }); });
  if (today != last_day_) app_.emit("day-changed", day_text(today));
  last_day_ = today;
}

void clock_thread(platform::App& app) {
  ClockTicker ticker(app);
  for (;;) ticker.tick();
}

void start_clock_thread(platform::App& app) {
  platform::App* handle = &app;
  platform::spawn_thread("clock", [handle] { clock_thread(*handle); });
}

}  // namespace zorvanto::menubar
