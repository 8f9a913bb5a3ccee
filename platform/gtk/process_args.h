#pragma once

#include <string>
#include <vector>

namespace zorvanto::platform::gtk {

// The launch's command line, kept by main() for the desktop.
void set_process_arguments(int argc, char** argv);
const std::vector<std::string>& process_arguments();

}  // namespace zorvanto::platform::gtk
