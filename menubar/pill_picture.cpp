#include "menubar/pill_picture.h"

#include "menubar/pill_geometry.h"
#include "menubar/tray_timer.h"

namespace zorvanto::menubar {
namespace {

// The status disc is the circle inside (4, 4, 28, 28).
constexpr platform::GlyphCircle kStatusDisc{18.0, 18.0, 14.0};

}  // namespace

platform::StatusPictureParts pill_parts(const std::string& text, bool labelled) {
  if (!labelled) return platform::StatusPictureParts{kStatusDisc, "", ""};
  return platform::StatusPictureParts{kStatusDisc, text, zeroed_digits(text)};
}

bool pill_labelled(TrayState state, const std::string& text, bool continue_offer) {
  return state == TrayState::Running || continue_offer || text != hm_text(0);
}

}  // namespace zorvanto::menubar
