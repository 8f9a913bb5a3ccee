#pragma once

#include <stdexcept>
#include <string>

namespace zorvanto::platform {

// A programming error or a start-up failure. On the main thread it ends the
// process (message on standard error, exit status 101); at the top of a
// background thread it ends only that thread.
class Panic : public std::runtime_error {
 public:
  explicit Panic(const std::string& message) : std::runtime_error(message) {}
};

[[noreturn]] inline void panic(const std::string& message) { throw Panic(message); }

}  // namespace zorvanto::platform
