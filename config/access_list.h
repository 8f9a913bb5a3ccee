#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "config/glob_pattern.h"

namespace zorvanto::config {

inline constexpr std::string_view kPopoverWindowLabel = "popover";

// Where the calling content came from: the embedded asset protocol, or anywhere else.
enum class ExecutionContext { kLocal, kRemote };

struct Grant {
  ExecutionContext context = ExecutionContext::kLocal;
  std::vector<GlobPattern> windows;
  std::vector<GlobPattern> webviews;

  bool operator==(const Grant&) const = default;
};

// Built-in commands the page may invoke, keyed by full name ("plugin:window|hide").
class AccessList {
 public:
  using Commands = std::map<std::string, std::vector<Grant>, std::less<>>;

  AccessList() = default;
  explicit AccessList(Commands commands) : commands_(std::move(commands)) {}

  // True when one grant of the command matches: local content and a window pattern matching
  // the label. Commands outside the list are refused.
  bool permits(std::string_view command_full_name, std::string_view window_label,
               bool local_origin) const;

  // The grants of one command, or nullptr when it is not in the list.
  const std::vector<Grant>* grants(std::string_view command_full_name) const;

  const Commands& commands() const { return commands_; }
  std::size_t size() const { return commands_.size(); }

 private:
  Commands commands_;
};

// Parses the window pattern of the popover's grants; a malformed pattern panics with the
// parser's message.
GlobPattern popover_window_pattern(std::string_view pattern = kPopoverWindowLabel);

}  // namespace zorvanto::config
