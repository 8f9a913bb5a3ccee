#include "platform/gtk/single_instance.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <mutex>

namespace zorvanto::platform::gtk {
namespace {

namespace fs = std::filesystem;

class SingleInstanceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/zorvanto-instance-XXXXXX";
    root_ = mkdtemp(pattern);
    dir_ = root_ + "/run";
  }
  void TearDown() override { fs::remove_all(root_); }

  std::string root_;
  std::string dir_;
};

mode_t mode_of(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(::stat(path.c_str(), &info), 0);
  return info.st_mode & 0777;
}

TEST_F(SingleInstanceTest, SecondLaunchHandsItsArgumentsToTheFirst) {
  std::mutex mutex;
  std::condition_variable arrived;
  std::vector<std::string> got_args;
  std::string got_cwd;

  SingleInstance first(dir_);
  ASSERT_EQ(first.claim({}, "/",
                        [&](std::vector<std::string> args, std::string cwd) {
                          std::lock_guard lock(mutex);
                          got_args = std::move(args);
                          got_cwd = std::move(cwd);
                          arrived.notify_all();
                        }),
            InstanceClaim::Primary);
  EXPECT_EQ(mode_of(dir_), 0700u);
  EXPECT_EQ(mode_of(first.socket_path()), 0600u);

  SingleInstance second(dir_);
  EXPECT_EQ(second.claim({"zorvanto://auth?code=1&state=2"}, "/home", [](auto, auto) {}),
            InstanceClaim::ForwardedToRunning);
  std::unique_lock lock(mutex);
  ASSERT_TRUE(arrived.wait_for(lock, std::chrono::seconds(5), [&] { return !got_cwd.empty(); }));
  EXPECT_EQ(got_args, std::vector<std::string>{"zorvanto://auth?code=1&state=2"});
  EXPECT_EQ(got_cwd, "/home");
}

TEST_F(SingleInstanceTest, StaleSocketFromACrashedRunIsReplaced) {
  ASSERT_EQ(::mkdir(dir_.c_str(), 0700), 0);
  std::string path = dir_ + "/instance.sock";
  int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strcpy(address.sun_path, path.c_str());
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ::close(fd);  // bound, never listened: nobody answers

  SingleInstance instance(dir_);
  EXPECT_EQ(instance.claim({}, "/", [](auto, auto) {}), InstanceClaim::Primary);
}

TEST_F(SingleInstanceTest, OpenFolderIsMadePrivate) {
  ASSERT_EQ(::mkdir(dir_.c_str(), 0777), 0);
  ::chmod(dir_.c_str(), 0777);
  SingleInstance instance(dir_);
  EXPECT_EQ(instance.claim({}, "/", [](auto, auto) {}), InstanceClaim::Primary);
  EXPECT_EQ(mode_of(dir_), 0700u);
}

TEST_F(SingleInstanceTest, SymlinkInPlaceOfTheFolderIsRefused) {
  fs::create_directory(root_ + "/elsewhere");
  fs::create_directory_symlink(root_ + "/elsewhere", dir_);
  SingleInstance instance(dir_);
  EXPECT_THROW(instance.claim({}, "/", [](auto, auto) {}), std::runtime_error);
}

}  // namespace
}  // namespace zorvanto::platform::gtk
