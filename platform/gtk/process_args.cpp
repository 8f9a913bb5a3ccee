#include "platform/gtk/process_args.h"

namespace zorvanto::platform::gtk {
namespace {

std::vector<std::string>& stored_arguments() {
  static std::vector<std::string> arguments;
  return arguments;
}

}  // namespace

void set_process_arguments(int argc, char** argv) { stored_arguments().assign(argv, argv + argc); }

const std::vector<std::string>& process_arguments() { return stored_arguments(); }

}  // namespace zorvanto::platform::gtk
