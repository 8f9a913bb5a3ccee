#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace zorvanto::shell {

// The reminder, idle and shortcut preferences the page hands over with set_prefs.
struct Prefs {
  std::optional<std::string> shortcut_open;
  std::optional<std::string> shortcut_toggle;
  bool remind_enabled = false;
  uint64_t remind_after_min = 20;
  uint32_t remind_start_min = 540;
  uint32_t remind_end_min = 1080;
  bool remind_weekdays_only = true;
  uint64_t idle_min = 10;

  bool operator==(const Prefs&) const = default;
};

}  // namespace zorvanto::shell
