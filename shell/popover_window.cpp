#include "shell/popover_window.h"

namespace zorvanto::shell {

void show_popover(platform::App& app) {
  app.loop().post([&app] {
    if (platform::Window* popover = app.window(kPopoverLabel)) {
      popover->show();
      popover->set_focus();
    }
  });
}

void on_window_event(platform::App& app, const platform::WindowEvent& event) {
  if (event.kind != platform::WindowEventKind::Unfocused || event.label != kPopoverLabel) return;
  if (platform::Window* popover = app.window(kPopoverLabel)) popover->hide();
}

}  // namespace zorvanto::shell
