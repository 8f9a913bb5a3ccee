#pragma once

#include <atomic>
#include <cstdint>

namespace zorvanto::menubar {

// Published by every paint, read by the click handler: the glyph zone's share
// of the pill width in millionths, and the pill's width in pixels. Both stay 0
// until the first pill is painted.
inline std::atomic<uint32_t> TRAY_GLYPH_RATIO_PPM{0};
inline std::atomic<uint32_t> TRAY_IMAGE_WIDTH_PX{0};

}  // namespace zorvanto::menubar
