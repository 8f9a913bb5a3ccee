#include "shell/tray_timer_args.h"

namespace zorvanto::shell {

menubar::TrayTimerUpdate read_tray_timer_update(const ArgReader& args) {
  menubar::TrayTimerUpdate update;
  update.started_at_ms = args.optional_whole("startedAtMs");
  update.base_secs = args.optional_whole("baseSecs");
  update.label = args.text("label");
  update.resume_label = args.optional_text("resumeLabel");
  update.signed_in = args.optional_boolean("signedIn");
  update.resume_secs = args.optional_whole("resumeSecs");
  update.resume_day = args.optional_text("resumeDay");
  return update;
}

}  // namespace zorvanto::shell
