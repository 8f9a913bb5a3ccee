#pragma once

#include <optional>
#include <string>

#include "platform/accelerator.h"

namespace zorvanto::platform {

// The accelerator in the desktop portal's trigger form: modifiers CTRL, ALT, SHIFT, LOGO
// in that order, then the key's XKB symbol name ("CTRL+ALT+LOGO+t"). None for a key code
// outside the grammar.
std::optional<std::string> portal_trigger(const Accelerator& accelerator);

}  // namespace zorvanto::platform
