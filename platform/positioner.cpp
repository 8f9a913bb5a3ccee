#include "platform/positioner.h"

#include <cmath>
#include <limits>

namespace zorvanto::platform {

int32_t saturating_i32(double value) {
  if (std::isnan(value)) return 0;
  if (value <= static_cast<double>(std::numeric_limits<int32_t>::min()))
    return std::numeric_limits<int32_t>::min();
  if (value >= static_cast<double>(std::numeric_limits<int32_t>::max()))
    return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(value);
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
  if (!rect || !window.current_monitor()) return false;
  PhysicalSize size = window.outer_size();
  int32_t left = saturating_i32(rect->left);
  int32_t top = saturating_i32(below_item_ ? rect->top + rect->height : rect->top);
  int32_t width = saturating_i32(rect->width);
  int64_t x = int64_t{left} + width / 2 - int64_t{size.width} / 2;
  return window.set_position({saturating_i32(static_cast<double>(x)), top});
}

}  // namespace zorvanto::platform
