#include "platform/positioner.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/popover_placement.h"

namespace zorvanto::platform {

int32_t saturating_i32(double value) {
  if (std::isnan(value)) return 0;
  if (value <= static_cast<double>(std::numeric_limits<int32_t>::min()))
    return std::numeric_limits<int32_t>::min();
  if (value >= static_cast<double>(std::numeric_limits<int32_t>::max()))
    return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(value);
}

double keep_within(double wanted, double length, double low, double high) {
  return std::max(low, std::min(wanted, high - length));
}

PhysicalPosition keep_on_monitor(double x, double y, PhysicalSize size, const Monitor& monitor) {
  double mx = monitor.position.x, my = monitor.position.y;
  return {saturating_i32(std::round(keep_within(x, size.width, mx, mx + monitor.size.width))),
          saturating_i32(std::round(keep_within(y, size.height, my, my + monitor.size.height)))};
}

void Positioner::record(const StatusRect& rect) {
  std::lock_guard lock(mutex_);
  rect_ = rect;
}

std::optional<StatusRect> Positioner::recorded() const {
  std::lock_guard lock(mutex_);
  return rect_;
}

bool Positioner::move_below_centre(Window& window) const {
  std::optional<StatusRect> rect = recorded();
  std::optional<Monitor> own = window.current_monitor();
  if (!rect || !own) return false;
  double scale = window.scale_factor();
  if (!std::isfinite(scale) || scale <= 0) scale = 1.0;
  // The beside-the-item placement works in physical pixels throughout.
  double unit = beside_item_ && rect->logical ? scale : 1.0;
  PixelBox item{rect->left * unit, rect->top * unit, rect->width * unit, rect->height * unit};
  std::vector<Monitor> monitors = window.available_monitors();
  const Monitor* under =
      monitor_containing(monitors, item.x + item.width * 0.5, item.y + item.height * 0.5);
  const Monitor& monitor = under ? *under : *own;
  PhysicalSize size = window.outer_size();
  if (beside_item_) {
    return window.set_position(
        popover_beside_item({item, monitor_box(monitor), work_box(monitor), size,
                             panel_box(window.reported_content_area(), scale)}));
  }
  int32_t left = saturating_i32(rect->left);
  int32_t top = saturating_i32(rect->top);
  int32_t width = saturating_i32(rect->width);
  int64_t x = int64_t{left} + width / 2 - int64_t{size.width} / 2;
  return window.set_position(keep_on_monitor(static_cast<double>(x), top, size, monitor));
}

}  // namespace zorvanto::platform
