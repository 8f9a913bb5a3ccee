#include "menubar/idle_watcher.h"

#include <algorithm>

#include "menubar/reminder.h"
#include "platform/threads.h"
#include "shell/state.h"

namespace zorvanto::menubar {

Json idle_return_payload(uint64_t away_secs, uint64_t returned_at_ms) {
  // Members serialise in key order, which is the order the page expects.
  Json payload = Json::object();
  payload["awaySeconds"] = away_secs;
  payload["returnedAtMs"] = returned_at_ms;
  return payload;
}

void emit_idle_return(platform::App& app, uint64_t away_secs, uint64_t returned_at_ms) {
  app.emit("idle-return", idle_return_payload(away_secs, returned_at_ms));
}

std::optional<uint64_t> system_idle_secs(platform::App& app) {
  return app.desktop().idle_time().idle_secs();
}

uint64_t tick_gap_secs(int64_t last_tick_ms, int64_t now_ms) {
  if (now_ms < last_tick_ms) return 15;
  return static_cast<uint64_t>(now_ms - last_tick_ms) / 1000;
}

IdleWatcher::IdleWatcher(platform::App& app)
    : app_(app), clock_(app.desktop().clock()), last_tick_ms_(clock_.wall_ms()) {}

void IdleWatcher::tick() {
  clock_.sleep_ms(kIdleTickMs);
  int64_t now = clock_.wall_ms();
  uint64_t gap = tick_gap_secs(last_tick_ms_, now);
  last_tick_ms_ = now;
  shell::Prefs prefs = shell::prefs_state(app_).value.get();

  if (gap >= kSleepGapSecs) {
    emit_idle_return(app_, std::max(away_peak_secs_, gap), platform::now_ms(clock_));
    away_ = false;
    away_peak_secs_ = 0;
    untracked_secs_ = 0;
    return;
  }

  std::optional<uint64_t> queried = system_idle_secs(app_);
  if (!queried) return;
  uint64_t idle = *queried;

  uint64_t away_threshold = std::max<uint64_t>(prefs.idle_min, 1) * 60;
  if (idle >= away_threshold) {
    away_peak_secs_ = std::max(away_peak_secs_, idle);
  } else if (away_) {
    emit_idle_return(app_, away_peak_secs_, platform::now_ms(clock_));
    away_peak_secs_ = 0;
  }
  away_ = idle >= away_threshold;

  platform::LocalDateTime local = clock_.local_now();
  bool signed_in = shell::signed_in_state(app_).value.load();
  bool timer_running = shell::tray_timer_state(app_).value.lock()->has_value();

  if (since_reminder_secs_) *since_reminder_secs_ += gap;

  if (timer_running) {
    untracked_secs_ = 0;
    since_reminder_secs_.reset();
    return;
  }
  if (idle >= kResetLimitSecs || !reminder_gates_open(prefs, signed_in, local)) {
    untracked_secs_ = 0;
    return;
  }
  if (idle > kActiveLimitSecs) return;  // short pause: the count holds
  untracked_secs_ += gap;
  if (untracked_secs_ < std::max<uint64_t>(prefs.remind_after_min, 1) * 60) return;
  if (since_reminder_secs_ && *since_reminder_secs_ < kReminderCooldownSecs) return;
  show_not_tracking_reminder(app_);
  untracked_secs_ = 0;
  since_reminder_secs_ = 0;
}

void idle_watcher_thread(platform::App& app) {
  IdleWatcher watcher(app);
  for (;;) watcher.tick();
}

void start_idle_watcher(platform::App& app) {
  platform::App* handle = &app;
  platform::spawn_thread("idle-watcher", [handle] { idle_watcher_thread(*handle); });
}

}  // namespace zorvanto::menubar
