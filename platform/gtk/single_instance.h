#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "platform/desktop.h"
#include "platform/gtk/instance_listener.h"

namespace zorvanto::platform::gtk {

struct InstanceDeadlines {
  // A later launch's whole hand-over: connect, send, and the running one's answer.
  std::chrono::milliseconds hand_over{5000};
  ListenerLimits listener;
};

// One running process per user: a second launch connects to the first one's
// Unix socket (mode 0600 in a 0700 folder of the user's) and hands it its
// arguments and working directory.
class SingleInstance {
 public:
  explicit SingleInstance(std::string socket_dir, InstanceDeadlines deadlines = {});
  ~SingleInstance();
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  // Forwards to a running instance, or becomes the instance and serves later
  // launches on a thread of its own. Throws HandOverFailed when an instance is
  // there but does not take the launch within the hand-over deadline.
  InstanceClaim claim(const std::vector<std::string>& args, const std::string& cwd,
                      SecondInstanceCallback on_second_instance);

  const std::string& socket_path() const { return socket_path_; }

 private:
  std::string socket_dir_;
  std::string socket_path_;
  InstanceDeadlines deadlines_;
  int listen_fd_ = -1;
};

// $XDG_RUNTIME_DIR/zorvanto, else a per-user folder under /tmp.
std::string default_instance_dir();

}  // namespace zorvanto::platform::gtk
