#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

namespace zorvanto::platform::gtk {

// Keeps a web view at one page pixel per device pixel while the font resolution
// (gtk-xft-dpi, from XSETTINGS) changes: WebKit zooms pages by it otherwise.
class DevicePixelZoom {
 public:
  explicit DevicePixelZoom(WebKitWebView* view);
  ~DevicePixelZoom();
  DevicePixelZoom(const DevicePixelZoom&) = delete;
  DevicePixelZoom& operator=(const DevicePixelZoom&) = delete;

 private:
  static void on_resolution_changed(GObject* settings, GParamSpec* spec, gpointer self);
  void apply();

  WebKitWebView* view_;
  GtkSettings* settings_;
  gulong handler_ = 0;
};

}  // namespace zorvanto::platform::gtk
