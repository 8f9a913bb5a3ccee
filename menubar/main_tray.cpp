#include "menubar/main_tray.h"

#include <string_view>

namespace zorvanto::menubar {

std::shared_ptr<platform::StatusItem> main_tray(platform::App& app) {
  for (auto& item : app.desktop().status_items().items())
    if (item && item->id() == std::string_view(kStatusItemId)) return item;
  return nullptr;
}

}  // namespace zorvanto::menubar
