#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace zorvanto::platform {

// Writes "thread '<name>' panicked: <message>" to standard error.
void report_panic(const std::string& thread_name, const std::string& message);

// A panic on the main thread ends the process with exit status 101.
[[noreturn]] void die_of_panic(const std::string& message);

// Runs `task` on the main thread's terms: a panic ends the process. Every
// callback the desktop delivers goes through this, so no exception crosses C frames.
void run_guarded_on_main(const std::function<void()>& task) noexcept;

// Runs `task` on a new named thread with the given stack size and joins it.
// Answers false when the task panicked (the panic is reported first). Panics
// with "unable to create thread with ..." when the thread cannot be created.
bool run_on_joined_thread(const std::string& name, std::size_t stack_bytes,
                          const std::function<void()>& task);

// Starts a detached background thread; a panic inside it ends only that thread.
// Panics with "failed to spawn thread" when the system refuses.
void spawn_thread(const std::string& name, std::function<void()> task);

}  // namespace zorvanto::platform
