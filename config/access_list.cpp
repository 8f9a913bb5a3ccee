#include "config/access_list.h"

#include <algorithm>

#include "platform/panic.h"

namespace zorvanto::config {

bool AccessList::permits(std::string_view command_full_name, std::string_view window_label,
                         bool local_origin) const {
  const std::vector<Grant>* found = grants(command_full_name);
  if (found == nullptr) return false;
  const ExecutionContext origin =
      local_origin ? ExecutionContext::kLocal : ExecutionContext::kRemote;
  return std::any_of(found->begin(), found->end(), [&](const Grant& grant) {
    return grant.context == origin &&
           std::any_of(grant.windows.begin(), grant.windows.end(),
                       [&](const GlobPattern& pattern) { return pattern.matches(window_label); });
  });
}

const std::vector<Grant>* AccessList::grants(std::string_view command_full_name) const {
  auto it = commands_.find(command_full_name);
  return it == commands_.end() ? nullptr : &it->second;
}

GlobPattern popover_window_pattern(std::string_view pattern) {
  GlobParseResult parsed = GlobPattern::parse(pattern);
  if (!parsed.ok()) {
    platform::panic("invalid window pattern \"" + std::string(pattern) +
                    "\": " + parsed.error().message);
  }
  return parsed.pattern();
}

}  // namespace zorvanto::config
