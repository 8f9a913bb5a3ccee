#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/command_result.h"
#include "platform/event_loop.h"
#include "platform/json.h"
#include "platform/notifications.h"
#include "platform/window.h"

namespace zorvanto::config {
struct AppContext;
}

namespace zorvanto::platform {

// One call of a command by a page.
struct PageMessage {
  std::string window_label;
  // True only for content served from the embedded asset protocol.
  bool local_origin = false;
  std::string command;
  Json args;
};

using PageReply = std::function<void(CommandResult)>;

// What the desktop reports back to the application. Called on the main thread.
class PageHost {
 public:
  virtual ~PageHost() = default;
  virtual void on_page_message(PageMessage message, PageReply reply) = 0;
  // The page of a window was (re)loaded: its event subscriptions are gone.
  virtual void on_page_loaded(const std::string& window_label) = 0;
  virtual void on_window_event(const WindowEvent& event) = 0;
};

using SecondInstanceCallback = std::function<void(std::vector<std::string> args, std::string cwd)>;

enum class InstanceClaim { Primary, ForwardedToRunning };

// The desktop services the application is built on: the Linux implementation
// lives in platform/gtk, an in-memory one for tests in platform/fake.
class Desktop {
 public:
  virtual ~Desktop() = default;

  virtual EventLoop& loop() = 0;
  virtual Notifications& notifications() = 0;

  // Becomes the one running instance, or hands this launch's arguments to the
  // running one. The callback later runs on the facility's own thread.
  virtual InstanceClaim claim_single_instance(SecondInstanceCallback on_second_instance) = 0;

  // Creates the configured windows (hidden) with their web views.
  virtual void create_windows(const config::AppContext& context, PageHost& host) = 0;
  virtual Window* window(std::string_view label) = 0;

  // Delivers an event to the page of a window. Main thread only.
  virtual void send_event(std::string_view window_label, const std::string& event,
                          const Json& payload) = 0;
};

}  // namespace zorvanto::platform
