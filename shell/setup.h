#pragma once

#include "platform/app.h"

namespace zorvanto::shell {

// Runs once on the main thread when the event loop starts.
void setup_app(platform::App& app);

}  // namespace zorvanto::shell
