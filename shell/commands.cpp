#include "shell/commands.h"

namespace zorvanto::shell {

platform::CommandResult handle_command(platform::App& /*app*/, const std::string& command,
                                       const Json& /*args*/) {
  return platform::CommandResult::failure("Command " + command + " not found");
}

}  // namespace zorvanto::shell
