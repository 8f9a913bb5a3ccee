#include "menubar/pill_picture.h"

#include "menubar/pill_geometry.h"

namespace zorvanto::menubar {
namespace {

// The status disc is the circle inside (4, 4, 28, 28).
constexpr platform::GlyphCircle kStatusDisc{18.0, 18.0, 14.0};

}  // namespace

platform::StatusPictureParts pill_parts(const std::string& text) {
  return platform::StatusPictureParts{kStatusDisc, text, zeroed_digits(text)};
}

}  // namespace zorvanto::menubar
