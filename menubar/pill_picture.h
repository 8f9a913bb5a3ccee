#pragma once

#include <string>

#include "menubar/pill_renderer.h"
#include "platform/status_item.h"

namespace zorvanto::menubar {

// Where the pill's status disc lies, and its time text with the digit-zeroed
// copy the pill's width is measured on.
platform::StatusPictureParts pill_parts(const std::string& text);

}  // namespace zorvanto::menubar
