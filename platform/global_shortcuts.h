#pragma once

#include <functional>

#include "platform/accelerator.h"

namespace zorvanto::platform {

enum class ShortcutState { Pressed, Released };

// Called on the main thread with each press and release of its shortcut.
using ShortcutHandler = std::function<void(ShortcutState state)>;

// System-wide keyboard shortcuts. Main thread only.
class GlobalShortcuts {
 public:
  virtual ~GlobalShortcuts() = default;
  // Releases every shortcut registered here and forgets their handlers.
  virtual void unregister_all() = 0;
  // Claims the key combination for the handler; false when the system refuses it
  // (another client holds it, or the keyboard has no such key).
  virtual bool register_shortcut(const Accelerator& accelerator, ShortcutHandler handler) = 0;
};

}  // namespace zorvanto::platform
