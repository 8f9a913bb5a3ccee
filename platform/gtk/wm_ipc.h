#pragma once

#include <string>

namespace zorvanto::platform::gtk {

// sway places its X clients' windows itself and ignores where they ask to be;
// its IPC socket (the i3 protocol) is how a client moves one. False when no
// such window manager runs or it did not carry the command out.
bool run_wm_command(const std::string& command);

// The command that floats the X window `xid` without a border at (x, y) of the
// whole desktop.
std::string float_window_at_command(unsigned long xid, int x, int y);

}  // namespace zorvanto::platform::gtk
