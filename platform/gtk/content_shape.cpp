#include "platform/gtk/content_shape.h"

#include <vector>

#include "platform/content_region.h"
#include "platform/threads.h"

namespace zorvanto::platform::gtk {

ContentShape::ContentShape(GtkWidget* window)
    : window_(window), screen_(gtk_widget_get_screen(window)) {
  composited_handler_ =
      g_signal_connect(screen_, "composited-changed", G_CALLBACK(on_composited_changed), this);
}

ContentShape::~ContentShape() { g_signal_handler_disconnect(screen_, composited_handler_); }

void ContentShape::set_area(std::optional<ContentArea> area) {
  if (area == area_) return;
  area_ = area;
  apply();
}

void ContentShape::on_composited_changed(GdkScreen* /*screen*/, gpointer self) {
  run_guarded_on_main([self] { static_cast<ContentShape*>(self)->apply(); });
}

void ContentShape::apply() {
  std::vector<PixelSpan> spans;
  if (area_) spans = content_region(*area_);
  // No area, or one without pixels: the whole window, rather than no window at all.
  if (spans.empty()) {
    gtk_widget_shape_combine_region(window_, nullptr);
    gtk_widget_input_shape_combine_region(window_, nullptr);
    return;
  }
  cairo_region_t* region = cairo_region_create();
  for (const PixelSpan& span : spans) {
    cairo_rectangle_int_t rectangle{span.x, span.y, span.width, span.height};
    cairo_region_union_rectangle(region, &rectangle);
  }
  // Composited, the margin shows what lies below it and is drawn whole; it
  // takes no input either way, since it may lie over the status item itself.
  bool composited = gdk_screen_is_composited(screen_);
  gtk_widget_shape_combine_region(window_, composited ? nullptr : region);
  gtk_widget_input_shape_combine_region(window_, region);
  cairo_region_destroy(region);
}

}  // namespace zorvanto::platform::gtk
