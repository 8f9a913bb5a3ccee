#include "platform/gtk/device_pixel_zoom.h"

#include "platform/page_zoom.h"

namespace zorvanto::platform::gtk {

DevicePixelZoom::DevicePixelZoom(WebKitWebView* view)
    : view_(view), settings_(gtk_widget_get_settings(GTK_WIDGET(view))) {
  handler_ =
      g_signal_connect(settings_, "notify::gtk-xft-dpi", G_CALLBACK(on_resolution_changed), this);
  apply();
}

DevicePixelZoom::~DevicePixelZoom() { g_signal_handler_disconnect(settings_, handler_); }

void DevicePixelZoom::on_resolution_changed(GObject* /*settings*/, GParamSpec* /*spec*/,
                                            gpointer self) {
  static_cast<DevicePixelZoom*>(self)->apply();
}

void DevicePixelZoom::apply() {
  int dpi_1024 = -1;  // 1024 times the dots per inch
  g_object_get(settings_, "gtk-xft-dpi", &dpi_1024, nullptr);
  webkit_web_view_set_zoom_level(view_, device_pixel_zoom(dpi_1024 / 1024.0));
}

}  // namespace zorvanto::platform::gtk
