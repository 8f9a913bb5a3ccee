#include <gtest/gtest.h>

#include <cmath>

#include "menubar/pill_geometry.h"
#include "menubar/pill_renderer.h"

namespace zorvanto::menubar {
namespace {

const uint8_t* pixel(const PillImage& image, uint32_t x, uint32_t y) {
  return &image.rgba[(std::size_t(y) * image.width + x) * 4];
}

TEST(PillLayout, WorkedFigures) {
  PillLayout a = pill_layout(1.6, 52.3);
  EXPECT_EQ(a.text_x, 42);
  EXPECT_EQ(a.width, 108u);
  EXPECT_FLOAT_EQ(pill_glyph_ratio(108), static_cast<float>(38.0 / 108.0));
  EXPECT_EQ(pill_layout(1.6, 52.9).width, 110u);  // 109 made even
  EXPECT_EQ(pill_layout(-0.5, 10).text_x, 45);    // 44.5 rounds away from zero
  EXPECT_EQ(pill_layout(NAN, 10).width, 0u);
  EXPECT_EQ(pill_layout(0, 1e12).width, 4294967294u);  // saturated, then kept even
}

TEST(PillLayout, BaselineAndSaturation) {
  EXPECT_EQ(pill_baseline_y(18.0), 9.0);
  EXPECT_EQ(pill_baseline_y(17.0), 10.0);  // 9.5 away from zero
  EXPECT_EQ(saturating_u32(-3), 0u);
  EXPECT_EQ(saturating_u32(5e9), 4294967295u);
}

TEST(Unpremultiply, ExamplesAndClamp) {
  EXPECT_EQ(unpremultiply_component(64, 128), 128);
  EXPECT_EQ(unpremultiply_component(200, 100), 255);  // larger than alpha: clamped
  EXPECT_EQ(unpremultiply_component(7, 0), 7);
  EXPECT_EQ(unpremultiply_component(245, 255), 245);
  std::vector<uint8_t> rgba{64, 32, 0, 128, 10, 20, 30, 255, 1, 2, 3, 0};
  unpremultiply_rgba(rgba);
  EXPECT_EQ(rgba, (std::vector<uint8_t>{128, 64, 0, 128, 10, 20, 30, 255, 1, 2, 3, 0}));
}

TEST(ArcTo, RoundsARightAngleCorner) {
  // y-down square corner: (0,0) -> (10,0) -> (10,10), radius 2.
  ArcTo arc = arc_to_point({0, 0}, {10, 0}, {10, 10}, 2);
  EXPECT_FALSE(arc.degenerate);
  EXPECT_NEAR(arc.line_to.x, 8, 1e-9);
  EXPECT_NEAR(arc.line_to.y, 0, 1e-9);
  EXPECT_NEAR(arc.centre.x, 8, 1e-9);
  EXPECT_NEAR(arc.centre.y, 2, 1e-9);
  EXPECT_NEAR(arc.end.x, 10, 1e-9);
  EXPECT_NEAR(arc.end.y, 2, 1e-9);
  EXPECT_FALSE(arc.negative);
  EXPECT_TRUE(arc_to_point({0, 0}, {10, 0}, {20, 0}, 2).degenerate);  // collinear
}

TEST(ArcTo, PlayTriangleCornersStayInsideTheTriangle) {
  ArcTo tip = arc_to_point({kPlayLeftTop.x, 18}, kPlayLeftTop, kPlayRight, kPlayCornerRadius);
  EXPECT_DOUBLE_EQ(kPlayCornerRadius, 13.2 * 0.12);
  EXPECT_NEAR(tip.line_to.x, kPlayLeftTop.x, 1e-9);
  EXPECT_LT(tip.line_to.y, kPlayLeftTop.y);
  EXPECT_GT(tip.centre.x, kPlayLeftTop.x);
  EXPECT_LT(tip.centre.y, kPlayLeftTop.y);
}

TEST(Pill, WidthDependsOnlyOnTheKindOfCharacters) {
  auto zero = render_pill(TrayState::Paused, "0:00");
  auto ones = render_pill(TrayState::Running, "1:11");
  auto nine = render_pill(TrayState::Running, "9:59");
  auto ten = render_pill(TrayState::Running, "10:00");
  ASSERT_TRUE(zero && ones && nine && ten);
  EXPECT_EQ(zero->width, ones->width);
  EXPECT_EQ(zero->width, nine->width);
  EXPECT_GT(ten->width, nine->width);
  for (const auto* p : {&*zero, &*ones, &*nine, &*ten}) {
    EXPECT_EQ(p->width % 2, 0u);
    EXPECT_EQ(p->height, 36u);
    EXPECT_EQ(p->width_px, p->width);
    EXPECT_EQ(p->rgba.size(), std::size_t{p->width} * 36 * 4);
    EXPECT_FLOAT_EQ(p->glyph_ratio, static_cast<float>(38.0 / p->width));
  }
  // About 56 pixels more than the text's ink.
  EXPECT_GT(zero->width, 80u);
  EXPECT_LT(zero->width, 140u);
}

// The columns of the glyph zone carry no text: they read the same in every pill
// of one state.
TEST(Pill, GlyphZoneIsClearOfTheText) {
  auto a = render_pill(TrayState::Running, "0:00");
  auto b = render_pill(TrayState::Running, "88:88");
  ASSERT_TRUE(a && b);
  for (uint32_t y = 0; y < 36; ++y)
    for (uint32_t x = 0; x < 38; ++x)
      for (int k = 0; k < 4; ++k)
        ASSERT_EQ(pixel(*a, x, y)[k], pixel(*b, x, y)[k]) << x << "," << y;
  // Some text ink begins right of the zone.
  bool ink = false;
  for (uint32_t y = 0; y < 36 && !ink; ++y)
    for (uint32_t x = 38; x < a->width - 2 && !ink; ++x) ink = pixel(*a, x, y)[0] > 200;
  EXPECT_TRUE(ink);
}

TEST(Pill, Colours) {
  auto running = render_pill(TrayState::Running, "0:00");
  auto paused = render_pill(TrayState::Paused, "0:00");
  ASSERT_TRUE(running && paused);
  EXPECT_EQ(running->width, paused->width);
  // Amber disc outside the stop square.
  const uint8_t* disc = pixel(*running, 8, 18);
  EXPECT_EQ(disc[0], 245);
  EXPECT_EQ(disc[1], 158);
  EXPECT_EQ(disc[2], 11);
  EXPECT_EQ(disc[3], 255);
  // The stop square is the pill's own dark colour, opaque.
  const uint8_t* stop = pixel(*running, 18, 18);
  EXPECT_EQ(stop[0], 28);
  EXPECT_EQ(stop[1], 25);
  EXPECT_EQ(stop[2], 23);
  EXPECT_EQ(stop[3], 255);
  // Background between disc and text: 0.88 dark.
  const uint8_t* back = pixel(*running, 36, 18);
  EXPECT_NEAR(back[3], 224, 1);
  EXPECT_NEAR(back[0], 28, 1);
  // Transparent corners.
  EXPECT_EQ(pixel(*running, 0, 0)[3], 0);
  EXPECT_EQ(pixel(*running, running->width - 1, 35)[3], 0);
  // Paused: faint disc, bright triangle.
  EXPECT_LT(pixel(*paused, 8, 18)[3], 255);
  EXPECT_GT(pixel(*paused, 17, 18)[0], 220);
  EXPECT_GT(pixel(*paused, 17, 18)[3], 240);
}

TEST(Pill, InvalidTextDrawsNothing) {
  EXPECT_FALSE(render_pill(TrayState::Paused, std::string("\xff\xfe", 2)));
  EXPECT_EQ(pill_draw_error(), "could not draw the menu bar pill");
}

TEST(Pill, ZeroedDigits) {
  EXPECT_EQ(zeroed_digits("12:59"), "00:00");
  EXPECT_EQ(zeroed_digits("a1\xc3\xa9"), "a0\xc3\xa9");
}

}  // namespace
}  // namespace zorvanto::menubar
