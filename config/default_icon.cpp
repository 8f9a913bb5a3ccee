#include "config/default_icon.h"

#include <algorithm>
#include <cmath>

namespace zorvanto::config {

Icon default_window_icon() {
  constexpr std::uint32_t kSize = 32;
  constexpr double kCentre = kSize / 2.0;
  constexpr double kRadius = 14.5;
  Icon icon{kSize, kSize, std::vector<std::uint8_t>(kSize * kSize * 4, 0)};
  for (std::uint32_t y = 0; y < kSize; ++y) {
    for (std::uint32_t x = 0; x < kSize; ++x) {
      double dx = x + 0.5 - kCentre;
      double dy = y + 0.5 - kCentre;
      // One pixel of soft edge keeps the small disc from looking jagged.
      double coverage = std::clamp(kRadius - std::sqrt(dx * dx + dy * dy) + 0.5, 0.0, 1.0);
      bool hand =
          (std::abs(dx) < 1.5 && dy < 0 && dy > -10) || (std::abs(dy) < 1.5 && dx > 0 && dx < 7);
      std::uint8_t* px = &icon.rgba[(y * kSize + x) * 4];
      if (hand) {
        px[0] = px[1] = px[2] = 0xff;
      } else {
        px[0] = 0x2f;
        px[1] = 0x6f;
        px[2] = 0xeb;
      }
      px[3] = static_cast<std::uint8_t>(std::lround(coverage * 255));
    }
  }
  return icon;
}

}  // namespace zorvanto::config
