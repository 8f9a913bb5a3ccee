#include "shell/setup.h"

namespace zorvanto::shell {

void setup_app(platform::App& /*app*/) {}

}  // namespace zorvanto::shell
