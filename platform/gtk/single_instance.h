#pragma once

#include <string>
#include <vector>

#include "platform/desktop.h"

namespace zorvanto::platform::gtk {

// One running process per user: a second launch connects to the first one's
// Unix socket (mode 0600 in a 0700 folder of the user's) and hands it its
// arguments and working directory.
class SingleInstance {
 public:
  explicit SingleInstance(std::string socket_dir);
  ~SingleInstance();
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  // Forwards to a running instance, or becomes the instance and serves later
  // launches on a thread of its own.
  InstanceClaim claim(const std::vector<std::string>& args, const std::string& cwd,
                      SecondInstanceCallback on_second_instance);

  const std::string& socket_path() const { return socket_path_; }

 private:
  std::string socket_dir_;
  std::string socket_path_;
  int listen_fd_ = -1;
};

// $XDG_RUNTIME_DIR/zorvanto, else a per-user folder under /tmp.
std::string default_instance_dir();

}  // namespace zorvanto::platform::gtk
