#pragma once

#include "menubar/tray_timer.h"
#include "shell/command_args.h"

namespace zorvanto::shell {

// The seven values of set_tray_timer, read in order; absent and null optionals are none.
menubar::TrayTimerUpdate read_tray_timer_update(const ArgReader& args);

}  // namespace zorvanto::shell
