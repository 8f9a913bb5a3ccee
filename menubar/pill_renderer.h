#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "menubar/tray_timer.h"

namespace zorvanto::menubar {

// The menu-bar pill: straight RGBA, rows from the top.
struct PillImage {
  std::vector<uint8_t> rgba;
  uint32_t width = 0;
  uint32_t height = 0;
  // The share of the width, from the left, that belongs to the status disc.
  float glyph_ratio = 0;
  uint32_t width_px = 0;
};

// Draws the pill for a state and an H:MM text; none when it cannot be drawn.
std::optional<PillImage> render_pill(TrayState state, const std::string& text);

// The setup step's error when the first pill cannot be drawn.
std::string pill_draw_error();

}  // namespace zorvanto::menubar
