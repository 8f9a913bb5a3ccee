#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/desktop.h"
#include "platform/gtk/dbus_notifications.h"
#include "platform/gtk/glib_loop.h"
#include "platform/gtk/single_instance.h"
#include "platform/gtk/web_window.h"

namespace zorvanto::platform::gtk {

// The Linux desktop: GTK 3 and WebKitGTK on X11.
class GtkDesktop final : public Desktop {
 public:
  explicit GtkDesktop(std::vector<std::string> args);

  EventLoop& loop() override { return loop_; }
  Notifications& notifications() override { return notifications_; }
  InstanceClaim claim_single_instance(SecondInstanceCallback on_second_instance) override;
  void create_windows(const config::AppContext& context, PageHost& host) override;
  Window* window(std::string_view label) override;
  void send_event(std::string_view window_label, const std::string& event,
                  const Json& payload) override;

 private:
  std::vector<std::string> args_;
  GlibEventLoop loop_;
  DbusNotifications notifications_;
  std::optional<SingleInstance> instance_;
  std::unique_ptr<WebWindow> popover_;
};

}  // namespace zorvanto::platform::gtk
