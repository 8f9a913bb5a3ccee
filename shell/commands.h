#pragma once

#include <string>

#include "platform/app.h"
#include "platform/command_result.h"
#include "platform/json.h"

namespace zorvanto::shell {

// The application's own commands, called by the page without an access-list entry.
platform::CommandResult handle_command(platform::App& app, const std::string& command,
                                       const Json& args);

}  // namespace zorvanto::shell
