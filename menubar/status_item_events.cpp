#include "menubar/status_item_events.h"

#include <cmath>

#include "menubar/click_zone.h"
#include "menubar/main_tray.h"
#include "shell/popover_window.h"
#include "shell/state.h"

namespace zorvanto::menubar {
namespace {

constexpr double kPillHeightPx = 36.0;
constexpr double kStatusIconHeightPt = 18.0;

}  // namespace

void toggle_timer(platform::App& app) {
  bool running = shell::tray_timer_state(app).value.lock()->has_value();
  if (!running) {
    bool offer = shell::tray_resume_state(app).value.lock()->label.has_value();
    if (!offer) {
      shell::show_popover(app, shell::POPOVER_ATTEMPTS);
      return;
    }
  }
  app.emit(kTrayToggleEvent, nullptr);
}

void on_open_shortcut(platform::App& app, bool pressed) {
  if (pressed) shell::open_popover(app);
}

void on_toggle_shortcut(platform::App& app, bool pressed) {
  if (pressed) toggle_timer(app);
}

ClickTarget click_target(double px, double py, const platform::StatusRect& rect,
                         const std::vector<platform::Monitor>& monitors, uint32_t glyph_ratio_ppm,
                         uint32_t image_width_px) {
  const platform::Monitor* under = platform::monitor_containing(monitors, px, py);
  if (!under) return ClickTarget::Popover;
  if (glyph_ratio_ppm == 0 || image_width_px == 0) return ClickTarget::Popover;
  double s = under->scale_factor;
  if (!std::isfinite(s) || s <= 0) return ClickTarget::Popover;
  double left = rect.logical ? rect.left * s : rect.left;
  double width = rect.logical ? rect.width * s : rect.width;
  if (!std::isfinite(px) || !std::isfinite(left) || !std::isfinite(width) || width <= 0)
    return ClickTarget::Popover;
  double drawn = static_cast<double>(image_width_px) / kPillHeightPx * kStatusIconHeightPt * s;
  if (drawn == 0 || std::isinf(drawn) || drawn > width + 1) return ClickTarget::Popover;
  double picture_left = left + (width - drawn) * 0.5;
  double f = (px - picture_left) / drawn;
  double r = glyph_ratio_ppm / 1000000.0;
  return f >= 0 && f < r ? ClickTarget::Glyph : ClickTarget::Popover;
}

void on_tray_icon_event(platform::App& app, const platform::StatusItemEvent& event) {
  // The host's menu opens over the popover otherwise; one of the two at a time.
  if (event.kind == platform::StatusEventKind::MenuShown) {
    shell::hide_popover(app);
    return;
  }
  // A host that reports the action names the part itself; its event carries no
  // button rectangle worth keeping.
  if (event.part) {
    if (event.kind != platform::StatusEventKind::Click) return;
    if (*event.part == platform::StatusItemPart::Glyph)
      toggle_timer(app);
    else
      shell::open_popover(app);
    return;
  }
  if (event.kind != platform::StatusEventKind::DoubleClick)
    app.desktop().positioner().record(event.rect);
  if (event.kind != platform::StatusEventKind::Click ||
      event.button != platform::MouseButton::Left || event.state != platform::ButtonState::Up)
    return;
  std::vector<platform::Monitor> monitors =
      app.desktop().desktop_shell().monitors().value_or(std::vector<platform::Monitor>{});
  ClickTarget target = click_target(event.x, event.y, event.rect, monitors,
                                    TRAY_GLYPH_RATIO_PPM.load(), TRAY_IMAGE_WIDTH_PX.load());
  if (target == ClickTarget::Glyph)
    toggle_timer(app);
  else
    shell::open_popover(app);
}

void flip_autostart(platform::App& app, platform::MenuItem& autostart_item) {
  platform::Autostart& autostart = app.desktop().autostart();
  if (autostart.is_enabled().value_or(false))
    autostart.disable();
  else
    autostart.enable();
  autostart_item.set_checked(autostart.is_enabled().value_or(false));
}

void on_tray_menu_event(const std::shared_ptr<platform::MenuItem>& autostart_item,
                        const TrayMenuActions& actions, platform::App& app,
                        const std::string& item_id) {
  if (item_id == "timer") {
    toggle_timer(app);
  } else if (item_id == "open") {
    shell::show_popover(app, shell::POPOVER_ATTEMPTS);
  } else if (item_id == "dashboard") {
    if (actions.request_dashboard) actions.request_dashboard(app);
  } else if (item_id == "autostart") {
    if (autostart_item) flip_autostart(app, *autostart_item);
  } else if (item_id == "quit") {
    app.exit(0);
  }
}

platform::Outcome<std::shared_ptr<platform::MenuItem>> make_autostart_item(platform::App& app,
                                                                           bool checked) {
  return app.loop().run_on_main([&app, checked] {
    return app.desktop().menus().create_check_item("autostart", "Start at login", true, checked);
  });
}

platform::StatusItemSettings tray_builder_main() {
  platform::StatusItemSettings settings;
  settings.id = kStatusItemId;
  return settings;
}

platform::StatusItemSettings tray_builder_tooltip(platform::StatusItemSettings builder) {
  builder.tooltip = kNoTimerTooltip;
  return builder;
}

}  // namespace zorvanto::menubar
