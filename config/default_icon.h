#pragma once

#include <cstdint>
#include <vector>

namespace zorvanto::config {

// Straight (not premultiplied) RGBA, rows top to bottom.
struct Icon {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> rgba;
};

// The 32 by 32 window icon: a filled brand-coloured disc with a clock hand.
Icon default_window_icon();

}  // namespace zorvanto::config
