#include "platform/page_zoom.h"

#include <cmath>

namespace zorvanto::platform {

double device_pixel_zoom(double font_dpi) {
  if (!std::isfinite(font_dpi) || font_dpi <= 0) return 1.0;
  return 96.0 / font_dpi;
}

}  // namespace zorvanto::platform
