#include <gtest/gtest.h>

#include "menubar_fixture.h"
#include "shell/popover_window.h"

namespace zorvanto::shell {
namespace {

using platform::Monitor;
using platform::PhysicalPosition;
using platform::StatusRect;

std::optional<PhysicalPosition> fallback_popover_position(StatusRect rect,
                                                          platform::PhysicalSize size, double scale,
                                                          const std::vector<Monitor>& monitors) {
  auto placement = fallback_popover_placement(rect, size, scale, monitors);
  if (!placement) return std::nullopt;
  return placement->position;
}

TEST(FallbackPlacement, Cases) {
  std::vector<Monitor> wide{{{0, 0}, {2880, 1800}, 2}};
  platform::PhysicalSize popover{896, 1236};
  EXPECT_EQ(fallback_popover_position({1000, 0, 44, 48}, popover, 2, wide),
            (PhysicalPosition{574, 48}));
  EXPECT_EQ(fallback_popover_position({2800, 0, 44, 48}, popover, 2, wide),
            (PhysicalPosition{1984, 48}));
  std::vector<Monitor> narrow{{{100, 0}, {800, 600}, 1}};
  EXPECT_EQ(fallback_popover_position({500, 0, 44, 48}, popover, 1, narrow),
            (PhysicalPosition{100, 0}));  // left and top edges of the monitor
  EXPECT_EQ(fallback_popover_position({5000, 0, 44, 48}, popover, 2, wide), std::nullopt);
  // Points are scaled first: 500 pt at scale 2 is 1000 px.
  EXPECT_EQ(fallback_popover_position({500, 0, 22, 24, true}, popover, 2, wide),
            (PhysicalPosition{574, 48}));
  // Halves round away from zero: cx 1022.5 - 448 = 574.5.
  EXPECT_EQ(fallback_popover_position({1000, 0, 45, 48}, popover, 2, wide),
            (PhysicalPosition{575, 48}));
  // A second monitor to the left at negative x.
  std::vector<Monitor> two{{{0, 0}, {2880, 1800}, 2}, {{-1920, 0}, {1920, 1080}, 1}};
  EXPECT_EQ(fallback_popover_position({-1000, 0, 40, 30}, {448, 618}, 1, two),
            (PhysicalPosition{-1204, 30}));
}

struct Popover : ::testing::Test {
  menubar::testing::MenubarApp t;
  platform::fake::FakeWindow& window() { return t.popover(); }
};

TEST_F(Popover, PositionerPlacementComesFirst) {
  window().monitor = Monitor{{0, 0}, {2880, 1800}, 2};
  window().monitors = {*window().monitor};
  window().size = {896, 1236};
  t.desktop->positioner().record({1000.7, 3.9, 45, 48});
  show_popover(*t.app, POPOVER_ATTEMPTS);
  EXPECT_EQ(window().position, (PhysicalPosition{1000 + 22 - 448, 3}));
  EXPECT_EQ(window().calls, (std::vector<std::string>{"set_position", "show", "set_focus"}));
}

// The recorded rectangle's placement is kept inside the monitor under the item,
// as the fallback's is; off every monitor, inside the window's own.
TEST_F(Popover, PositionerPlacementStaysOnTheMonitor) {
  Monitor screen{{0, 0}, {1280, 800}, 1};
  Monitor left_of_it{{-1920, 0}, {1920, 1080}, 1};
  struct Case {
    StatusRect item;
    std::vector<Monitor> monitors;
    PhysicalPosition expected;
  } cases[] = {
      {{600, 0, 40, 24}, {screen}, {396, 0}},               // room on both sides: unchanged
      {{1223, 1, 56, 22}, {screen}, {832, 1}},              // right-aligned tray: 1027 + 448 > 1280
      {{10, 0, 40, 24}, {screen}, {0, 0}},                  // -194 pulled to the left edge
      {{600, 776, 40, 24}, {screen}, {396, 182}},           // bottom tray: 776 + 618 > 800
      {{-30, 0, 24, 24}, {screen, left_of_it}, {-448, 0}},  // the item's monitor, not the window's
      {{5000, 0, 40, 24}, {screen}, {832, 0}},              // item on no monitor: the window's
  };
  for (const Case& c : cases) {
    window().monitor = screen;
    window().monitors = c.monitors;
    window().size = {448, 618};
    t.desktop->positioner().record(c.item);
    show_popover(*t.app, POPOVER_ATTEMPTS);
    EXPECT_EQ(window().position, c.expected) << "item at " << c.item.left << "," << c.item.top;
  }
}

TEST_F(Popover, FallsBackToTheItemRectangle) {
  window().size = {896, 1236};
  auto& item = t.add_status_item();
  item.on_screen = StatusRect{1000, 0, 44, 48};
  t.desktop->fake_desktop_shell().monitor_list = std::vector<Monitor>{{{0, 0}, {2880, 1800}, 2}};
  show_popover(*t.app, POPOVER_ATTEMPTS);
  EXPECT_EQ(window().position, (PhysicalPosition{574, 48}));
  EXPECT_EQ(window().facing, platform::PanelEdge::Top);
  EXPECT_TRUE(window().visible);
}

TEST_F(Popover, RetriesUntilTheItemAppears) {
  auto& item = t.add_status_item();
  t.desktop->fake_desktop_shell().monitor_list = std::vector<Monitor>{{{0, 0}, {2880, 1800}, 1}};
  show_popover(*t.app, POPOVER_ATTEMPTS);
  EXPECT_FALSE(window().visible);
  ASSERT_TRUE(t.drain_until([&] { return t.desktop->fake_clock().sleeps().size() >= 3; }));
  item.on_screen = StatusRect{1000, 0, 44, 48};
  ASSERT_TRUE(t.drain_until([&] { return window().visible; }));
  EXPECT_EQ(window().position, (PhysicalPosition{798, 48}));
  EXPECT_LE(t.desktop->fake_clock().sleeps().size(), 4u);
}

TEST_F(Popover, ShowsUnplacedAfterElevenAttempts) {
  t.add_status_item();  // never on screen
  show_popover(*t.app, POPOVER_ATTEMPTS);
  ASSERT_TRUE(t.drain_until([&] { return window().visible; }));
  EXPECT_EQ(t.desktop->fake_clock().sleeps(), std::vector<uint64_t>(10, 100));
  EXPECT_FALSE(window().position);
  EXPECT_EQ(window().calls, (std::vector<std::string>{"show", "set_focus"}));
}

TEST_F(Popover, ZeroAttemptsShowsAtOnce) {
  show_popover(*t.app, 0);
  EXPECT_TRUE(window().visible);
  EXPECT_TRUE(t.desktop->fake_clock().sleeps().empty());
}

TEST_F(Popover, OpenToggles) {
  open_popover(*t.app);  // unplaceable but shown after retries
  ASSERT_TRUE(t.drain_until([&] { return window().visible; }));
  open_popover(*t.app);
  EXPECT_FALSE(window().visible);
}

// The page reports its panel once it has laid out, and again as it grows or
// shrinks: a visible popover is placed again, its panel kept on the bottom panel.
TEST_F(Popover, PlacedAgainWhenItsPanelChanges) {
  auto& item = t.add_status_item();
  item.on_screen = StatusRect{1017, 775, 18, 18};
  t.desktop->fake_desktop_shell().monitor_list =
      std::vector<Monitor>{{{0, 0}, {1280, 800}, 1, platform::WorkArea{{0, 0}, {1280, 768}}}};
  show_popover(*t.app, POPOVER_ATTEMPTS);
  EXPECT_EQ(window().position, (PhysicalPosition{802, 150}));  // the whole window above the panel
  window().content_area = platform::ContentArea{34, 24, 380, 336, 13};
  on_window_event(*t.app, {kPopoverLabel, platform::WindowEventKind::ContentAreaChanged});
  EXPECT_EQ(window().position, (PhysicalPosition{802, 768 - 336 - 24}));
  window().content_area = platform::ContentArea{34, 24, 380, 500, 13};
  on_window_event(*t.app, {kPopoverLabel, platform::WindowEventKind::ContentAreaChanged});
  EXPECT_EQ(window().position, (PhysicalPosition{802, 768 - 500 - 24}));
  EXPECT_TRUE(window().visible);
  // Hidden, it stays where it is until it is shown again.
  window().visible = false;
  window().calls.clear();
  on_window_event(*t.app, {kPopoverLabel, platform::WindowEventKind::ContentAreaChanged});
  EXPECT_TRUE(window().calls.empty());
}

TEST_F(Popover, HidesOnFocusLossOfThePopoverOnly) {
  window().visible = true;
  on_window_event(*t.app, {kPopoverLabel, platform::WindowEventKind::Focused});
  on_window_event(*t.app, {"other", platform::WindowEventKind::Unfocused});
  EXPECT_TRUE(window().visible);
  on_window_event(*t.app, {kPopoverLabel, platform::WindowEventKind::Unfocused});
  EXPECT_FALSE(window().visible);
}

}  // namespace
}  // namespace zorvanto::shell
