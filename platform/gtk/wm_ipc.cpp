#include "platform/gtk/wm_ipc.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/gtk/unique_fd.h"

namespace zorvanto::platform::gtk {
namespace {

constexpr char kMagic[] = "i3-ipc";
constexpr size_t kMagicSize = sizeof(kMagic) - 1;
constexpr uint32_t kRunCommand = 0;
constexpr size_t kHeaderSize = kMagicSize + 8;
// A window manager answers at once; a stuck one must not hold the main thread.
constexpr int kReplyTimeoutMs = 500;

bool write_all(int fd, const char* data, size_t size) {
  while (size > 0) {
    ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

bool read_all(int fd, char* data, size_t size) {
  while (size > 0) {
    pollfd ready{fd, POLLIN, 0};
    if (::poll(&ready, 1, kReplyTimeoutMs) <= 0) return false;
    ssize_t n = ::recv(fd, data, size, 0);
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

std::string float_window_at_command(unsigned long xid, int x, int y) {
  std::string target = "[id=" + std::to_string(xid) + "] ";
  return target + "floating enable, " + target + "border none, " + target +
         "move absolute position " + std::to_string(x) + " px " + std::to_string(y) + " px";
}

bool run_wm_command(const std::string& command) {
  const char* path = std::getenv("SWAYSOCK");
  if (!path || !*path) return false;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (std::strlen(path) >= sizeof(address.sun_path)) return false;
  std::strcpy(address.sun_path, path);
  UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (fd.get() < 0 ||
      ::connect(fd.get(), reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0)
    return false;

  std::string message(kMagic, kMagicSize);
  uint32_t header[2] = {static_cast<uint32_t>(command.size()), kRunCommand};
  message.append(reinterpret_cast<const char*>(header), sizeof(header));
  message += command;
  if (!write_all(fd.get(), message.data(), message.size())) return false;

  char reply_header[kHeaderSize];
  if (!read_all(fd.get(), reply_header, kHeaderSize) ||
      std::memcmp(reply_header, kMagic, kMagicSize) != 0)
    return false;
  uint32_t length = 0;
  std::memcpy(&length, reply_header + kMagicSize, sizeof(length));
  std::vector<char> body(length);
  if (!read_all(fd.get(), body.data(), body.size())) return false;
  // One result a command, each {"success":true} when it was carried out.
  std::string text(body.begin(), body.end());
  return text.find("\"success\":false") == std::string::npos &&
         text.find("\"success\": false") == std::string::npos &&
         text.find("\"success\"") != std::string::npos;
}

}  // namespace zorvanto::platform::gtk
