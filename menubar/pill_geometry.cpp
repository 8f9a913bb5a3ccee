#include "menubar/pill_geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zorvanto::menubar {

uint32_t saturating_u32(double value) {
  if (std::isnan(value) || value <= 0) return 0;
  if (value >= 4294967295.0) return std::numeric_limits<uint32_t>::max();
  return static_cast<uint32_t>(value);
}

PillLayout pill_layout(double ink_x, double ink_width) {
  PillLayout layout;
  layout.text_x = std::round(kTextInkStart - ink_x);
  uint32_t width =
      saturating_u32(std::ceil(ink_x + layout.text_x + ink_width + kTextTrailingSpace));
  if (width % 2 == 1) width = width == std::numeric_limits<uint32_t>::max() ? width - 1 : width + 1;
  layout.width = width;
  return layout;
}

double pill_baseline_y(double cap_height) { return std::round((kPillHeight - cap_height) * 0.5); }

float pill_glyph_ratio(uint32_t width) {
  return static_cast<float>(kGlyphZoneWidth / static_cast<double>(width));
}

uint8_t unpremultiply_component(uint8_t c, uint8_t a) {
  if (a == 0 || a == 255) return c;
  unsigned value = (unsigned{c} * 255 + a / 2) / a;
  return static_cast<uint8_t>(std::min(255u, value));
}

void unpremultiply_rgba(std::vector<uint8_t>& rgba) {
  for (std::size_t i = 0; i + 3 < rgba.size(); i += 4) {
    uint8_t a = rgba[i + 3];
    if (a == 0 || a == 255) continue;
    for (std::size_t k = 0; k < 3; ++k) rgba[i + k] = unpremultiply_component(rgba[i + k], a);
  }
}

ArcTo arc_to_point(Point current, Point corner, Point toward, double radius) {
  ArcTo arc;
  arc.radius = radius;
  double ax = current.x - corner.x, ay = current.y - corner.y;
  double bx = toward.x - corner.x, by = toward.y - corner.y;
  double la = std::hypot(ax, ay), lb = std::hypot(bx, by);
  double cross = ax * by - ay * bx;
  if (la == 0 || lb == 0 || radius <= 0 || std::abs(cross) < 1e-12) {
    arc.degenerate = true;
    arc.line_to = corner;
    arc.end = corner;
    return arc;
  }
  ax /= la, ay /= la, bx /= lb, by /= lb;
  // Half the angle between the two sides.
  double cos_angle = std::clamp(ax * bx + ay * by, -1.0, 1.0);
  double half = std::acos(cos_angle) / 2;
  double tangent = radius / std::tan(half);
  Point t1{corner.x + ax * tangent, corner.y + ay * tangent};
  Point t2{corner.x + bx * tangent, corner.y + by * tangent};
  // The centre lies on the bisector, radius / sin(half) from the corner.
  double mx = ax + bx, my = ay + by;
  double lm = std::hypot(mx, my);
  double distance = radius / std::sin(half);
  arc.centre = {corner.x + mx / lm * distance, corner.y + my / lm * distance};
  arc.line_to = t1;
  arc.end = t2;
  arc.start_angle = std::atan2(t1.y - arc.centre.y, t1.x - arc.centre.x);
  arc.end_angle = std::atan2(t2.y - arc.centre.y, t2.x - arc.centre.x);
  // Turning from the incoming side (corner - current) to the outgoing one.
  double in_x = -ax, in_y = -ay;
  arc.negative = (in_x * by - in_y * bx) < 0;
  return arc;
}

std::string zeroed_digits(const std::string& text) {
  std::string out = text;
  for (char& c : out)
    if (c >= '0' && c <= '9') c = '0';
  return out;
}

}  // namespace zorvanto::menubar
