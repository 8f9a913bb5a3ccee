#include "platform/gtk/single_instance.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "platform/json.h"
#include "platform/threads.h"

namespace zorvanto::platform::gtk {
namespace {

constexpr std::size_t kMaxMessageBytes = 64 * 1024;

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  int release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

bool fill_address(const std::string& path, sockaddr_un& address) {
  std::memset(&address, 0, sizeof address);
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return true;
}

bool peer_is_same_user(int fd) {
  ucred credentials{};
  socklen_t length = sizeof credentials;
  return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) == 0 &&
         credentials.uid == getuid();
}

// The folder must be a real directory of ours that nobody else can enter.
bool prepare_private_dir(const std::string& dir) {
  if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return false;
  struct stat info {};
  if (::lstat(dir.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != getuid()) {
    return false;
  }
  if ((info.st_mode & 0077) != 0 && ::chmod(dir.c_str(), 0700) != 0) return false;
  return true;
}

bool write_all(int fd, const std::string& data) {
  std::size_t sent = 0;
  while (sent < data.size()) {
    ssize_t n = ::send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    sent += static_cast<std::size_t>(n);
  }
  return true;
}

std::optional<std::string> read_message(int fd) {
  timeval timeout{2, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  std::string data;
  char buffer[4096];
  for (;;) {
    ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::nullopt;
    if (n == 0) return data;
    data.append(buffer, static_cast<std::size_t>(n));
    if (data.size() > kMaxMessageBytes) return std::nullopt;
  }
}

// Answers true when a running instance took the message.
bool forward_to_running(const std::string& path, const std::string& message) {
  sockaddr_un address;
  if (!fill_address(path, address)) return false;
  Fd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (fd.get() < 0) return false;
  if (::connect(fd.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    return false;
  }
  if (!peer_is_same_user(fd.get())) return false;
  if (!write_all(fd.get(), message)) return false;
  ::shutdown(fd.get(), SHUT_WR);
  char ack;
  return ::recv(fd.get(), &ack, 1, 0) == 1;
}

void serve_launches(int listen_fd, const SecondInstanceCallback& on_second_instance) {
  for (;;) {
    int client = ::accept4(listen_fd, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) {
      if (errno == EINTR || errno == ECONNABORTED) continue;
      return;
    }
    Fd connection(client);
    if (!peer_is_same_user(client)) continue;
    auto text = read_message(client);
    if (!text) continue;
    Json message = Json::parse(*text, nullptr, false);
    if (!message.is_object() || !message.contains("args") || !message["args"].is_array()) continue;
    std::vector<std::string> args;
    for (const auto& arg : message["args"]) {
      if (arg.is_string()) args.push_back(arg.get<std::string>());
    }
    std::string cwd = message.contains("cwd") && message["cwd"].is_string()
                          ? message["cwd"].get<std::string>()
                          : std::string();
    write_all(client, "1");
    on_second_instance(std::move(args), std::move(cwd));
  }
}

}  // namespace

std::string default_instance_dir() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime && *runtime == '/') return std::string(runtime) + "/zorvanto";
  return "/tmp/zorvanto-" + std::to_string(getuid());
}

SingleInstance::SingleInstance(std::string socket_dir)
    : socket_dir_(std::move(socket_dir)), socket_path_(socket_dir_ + "/instance.sock") {}

SingleInstance::~SingleInstance() {
  // The listener thread lives until exit; only the file is tidied here.
  if (listen_fd_ >= 0) ::unlink(socket_path_.c_str());
}

InstanceClaim SingleInstance::claim(const std::vector<std::string>& args, const std::string& cwd,
                                    SecondInstanceCallback on_second_instance) {
  Json message = {{"args", args}, {"cwd", cwd}};
  std::string text = message.dump(-1, ' ', false, Json::error_handler_t::replace);
  if (!prepare_private_dir(socket_dir_)) {
    throw std::runtime_error("the single-instance folder " + socket_dir_ + " is not private");
  }
  sockaddr_un address;
  if (!fill_address(socket_path_, address)) {
    throw std::runtime_error("the single-instance socket path is too long");
  }
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (forward_to_running(socket_path_, text)) return InstanceClaim::ForwardedToRunning;

    // Nobody answers: whatever socket file is there is stale.
    ::unlink(socket_path_.c_str());
    Fd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (fd.get() < 0) throw std::runtime_error("cannot create the single-instance socket");
    mode_t old_mask = ::umask(0177);
    int bound = ::bind(fd.get(), reinterpret_cast<sockaddr*>(&address), sizeof address);
    int bind_error = errno;
    ::umask(old_mask);
    if (bound != 0) {
      if (bind_error == EADDRINUSE) continue;  // another launch won the race
      throw std::runtime_error(std::string("cannot bind the single-instance socket: ") +
                               std::strerror(bind_error));
    }
    ::chmod(socket_path_.c_str(), 0600);
    if (::listen(fd.get(), 8) != 0) throw std::runtime_error("cannot listen for later launches");
    listen_fd_ = fd.release();
    int listen_fd = listen_fd_;
    spawn_thread("single-instance", [listen_fd, on_second_instance] {
      serve_launches(listen_fd, on_second_instance);
    });
    return InstanceClaim::Primary;
  }
  throw std::runtime_error("another launch holds the single-instance socket");
}

}  // namespace zorvanto::platform::gtk
