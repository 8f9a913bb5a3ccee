#include "platform/page_zoom.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zorvanto::platform {
namespace {

TEST(DevicePixelZoom, CancelsTheFontResolutionAndLeavesAnUnknownOneAlone) {
  struct Case {
    double dpi;
    double zoom;
  } cases[] = {
      {96, 1},
      // MATE's settings daemon on a screen without a physical size.
      {102469 / 1024.0, 96 * 1024 / 102469.0},
      {120, 0.8},
      {192, 0.5},
      // GTK's "not set" and nonsense: a negative or infinite zoom would lose the page.
      {-1, 1},
      {0, 1},
      {std::nan(""), 1},
      {INFINITY, 1},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(device_pixel_zoom(c.dpi), c.zoom) << c.dpi;
}

}  // namespace
}  // namespace zorvanto::platform
