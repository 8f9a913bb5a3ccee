#pragma once

#include <cstdint>
#include <vector>

#include "platform/global_shortcuts.h"

namespace zorvanto::platform::gtk {

// Global shortcuts as passive key grabs on the X root window. Keys are grabbed by
// physical key code, so a layout switch does not move them; each grab also takes
// the NumLock and CapsLock variants. Needs GTK initialised; main thread only.
class X11GlobalShortcuts final : public GlobalShortcuts {
 public:
  X11GlobalShortcuts() = default;
  ~X11GlobalShortcuts() override;
  X11GlobalShortcuts(const X11GlobalShortcuts&) = delete;
  X11GlobalShortcuts& operator=(const X11GlobalShortcuts&) = delete;

  void unregister_all() override;
  bool register_shortcut(const Accelerator& accelerator, ShortcutHandler handler) override;

  struct Grab {
    Accelerator accelerator;
    uint32_t keycode = 0;
    unsigned x_modifiers = 0;
    ShortcutHandler handler;
    bool pressed = false;
  };

  // X event plumbing, public for the C callbacks.
  void on_key_event(uint32_t keycode, unsigned state, bool press);
  void on_keymap_changed();

 private:
  void attach();
  bool grab(Grab& entry);
  void ungrab(const Grab& entry);

  bool attached_ = false;
  unsigned long keymap_handler_ = 0;
  std::vector<Grab> grabs_;
};

}  // namespace zorvanto::platform::gtk
