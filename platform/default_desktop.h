#pragma once

#include <memory>

#include "platform/desktop.h"

namespace zorvanto::platform {

// The desktop of the platform the program was built for.
std::unique_ptr<Desktop> make_default_desktop();

}  // namespace zorvanto::platform
