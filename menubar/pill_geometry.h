#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The pill's numbers, free of any drawing library.
namespace zorvanto::menubar {

inline constexpr uint32_t kPillHeight = 36;
inline constexpr double kGlyphZoneWidth = 38.0;
inline constexpr double kTextInkStart = 44.0;
inline constexpr double kTextTrailingSpace = 12.0;

struct PillLayout {
  double text_x = 0;
  uint32_t width = 0;
};

// From the ink bounds (x, width) of the digit-zeroed text: where the text
// starts and how wide the (even) picture is.
PillLayout pill_layout(double ink_x, double ink_width);

// ceil-free saturating double -> u32: below 0 and NaN give 0.
uint32_t saturating_u32(double value);

// round((36 - cap_height) / 2), halves away from zero.
double pill_baseline_y(double cap_height);

// 38 / width, in double precision narrowed to f32.
float pill_glyph_ratio(uint32_t width);

// Straight colour from a premultiplied component: min(255, (c*255 + a/2) / a)
// for 0 < a < 255; other alphas leave it as it is.
uint8_t unpremultiply_component(uint8_t c, uint8_t a);
// The same over an RGBA buffer, in place.
void unpremultiply_rgba(std::vector<uint8_t>& rgba);

struct Point {
  double x = 0;
  double y = 0;
};

// One arc-to step: a line from the current point to `line_to`, then an arc
// around `centre` from `start_angle` to `end_angle` (radians), clockwise when
// `negative` in a y-down space. `degenerate` means a straight line to the corner.
struct ArcTo {
  Point line_to;
  Point centre;
  double radius = 0;
  double start_angle = 0;
  double end_angle = 0;
  bool negative = false;
  bool degenerate = false;
  Point end;
};

// A corner rounded with a circle tangent to both sides (current -> corner -> toward).
ArcTo arc_to_point(Point current, Point corner, Point toward, double radius);

// The play triangle's corners and radius.
inline constexpr Point kPlayLeftTop{13.1292, 24.6};
inline constexpr Point kPlayRight{25.0092, 18.0};
inline constexpr Point kPlayLeftBottom{13.1292, 11.4};
inline constexpr double kPlayCornerRadius = 13.2 * 0.12;

// Every ASCII digit replaced by 0.
std::string zeroed_digits(const std::string& text);

}  // namespace zorvanto::menubar
