#include "menubar/reminder.h"

#include "shell/state.h"

namespace zorvanto::menubar {

bool reminder_gates_open(const shell::Prefs& prefs, bool signed_in,
                         const platform::LocalDateTime& local) {
  bool weekday = local.weekday >= 1 && local.weekday <= 5;
  uint32_t minute_of_day = local.hour * 60 + local.minute;
  return prefs.remind_enabled && signed_in && (weekday || !prefs.remind_weekdays_only) &&
         prefs.remind_start_min <= minute_of_day && minute_of_day < prefs.remind_end_min;
}

std::string reminder_body(const TrayTexts& texts, const std::optional<std::string>& resume_label) {
  if (resume_label && !resume_label->empty()) {
    return fill_placeholder(texts[kReminderContinueBody], truncate_label(*resume_label, 40));
  }
  return std::string(texts[kReminderStartBody]);
}

void show_not_tracking_reminder(platform::App& app) {
  const TrayTexts& texts = tray_texts(app);
  std::optional<std::string> label = shell::tray_resume_state(app).value.lock()->label;
  app.notifications().show(std::string(texts[kReminderTitle]), reminder_body(texts, label));
}

}  // namespace zorvanto::menubar
