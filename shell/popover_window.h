#pragma once

#include "platform/app.h"
#include "platform/window.h"

namespace zorvanto::shell {

inline constexpr const char* kPopoverLabel = "popover";

// Shows and focuses the popover; from any thread.
void show_popover(platform::App& app);

// Hides the popover when it loses focus.
void on_window_event(platform::App& app, const platform::WindowEvent& event);

}  // namespace zorvanto::shell
