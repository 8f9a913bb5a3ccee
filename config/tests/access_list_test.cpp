/*
 * Tests that the popover capability resolves through the shipped manifests into the expected
 * access list. Each test resolves its own list, then counts commands per area, compares every
 * grant, probes permits with window labels and a local flag, or counts calls to the window-pattern
 * parser.
 */
#include "config/access_list.h"

#include <gtest/gtest.h>

#include <map>

#include "config/permissions.h"
#include "platform/panic.h"

namespace zorvanto::config {
namespace {

AccessList popover_access_list() {
  return resolve_access_list(permission_manifests(), popover_capability());
}

TEST(AccessListTest, ResolvesTheGrantedCommandsPerArea) {
  const AccessList list = popover_access_list();
  // size counts distinct command names, not grants; the per-area counts below sum to 118.
  EXPECT_EQ(list.size(), 118u);

  std::map<std::string, int> per_area;
  for (const auto& [name, grants] : list.commands()) {
    ASSERT_TRUE(name.starts_with("plugin:")) << name;
    // The area is the name up to '|', e.g. "plugin:window" for "plugin:window|hide"; no updater,
    // deep-link or global-shortcut command appears.
    per_area[name.substr(0, name.find('|'))]++;
  }
  const std::map<std::string, int> expected = {
      {"plugin:app", 8},   {"plugin:autostart", 3},  {"plugin:event", 4},
      {"plugin:image", 5}, {"plugin:menu", 22},      {"plugin:notification", 16},
      {"plugin:path", 8},  {"plugin:positioner", 3}, {"plugin:resources", 1},
      {"plugin:tray", 12}, {"plugin:webview", 4},    {"plugin:window", 32},
  };
  EXPECT_EQ(per_area, expected);
}

TEST(AccessListTest, EveryGrantIsLocalToThePopoverAndOnlyIsVisibleIsGrantedTwice) {
  const AccessList list = popover_access_list();
  const Grant expected{ExecutionContext::kLocal, {popover_window_pattern()}, {}};
  for (const auto& [name, grants] : list.commands()) {
    // is_visible is allowed by two of the capability's permissions and so holds two grants.
    const std::size_t count = name == "plugin:window|is_visible" ? 2 : 1;
    EXPECT_EQ(grants.size(), count) << name;
    for (const Grant& grant : grants) EXPECT_EQ(grant, expected) << name;
  }
}

TEST(AccessListTest, PermitsOnlyListedCommandsFromThePopoverWithLocalContent) {
  const AccessList list = popover_access_list();
  for (const char* command :
       {"plugin:window|hide", "plugin:app|version", "plugin:event|listen", "plugin:event|unlisten",
        "plugin:notification|notify", "plugin:notification|is_permission_granted",
        "plugin:notification|request_permission", "plugin:autostart|is_enabled"}) {
    EXPECT_TRUE(list.permits(command, "popover", true)) << command;
    EXPECT_FALSE(list.permits(command, "main", true)) << command;
    // A label that only starts with "popover" is refused, so the pattern must match the whole
    // label.
    EXPECT_FALSE(list.permits(command, "popover2", true)) << command;
    // The last argument marks local content; the same command from non-local content is refused.
    EXPECT_FALSE(list.permits(command, "popover", false)) << command;
  }
  // Names match exactly: an empty name, a missing "plugin:" prefix or a trailing space each miss.
  for (const char* command :
       {"plugin:window|close", "plugin:window|set_position", "plugin:window|set_size",
        "plugin:updater|check", "plugin:updater|download_and_install",
        "plugin:global-shortcut|register", "plugin:deep-link|get_current", "plugin:window|",
        "window|hide", "plugin:window|hide ", "get_autostart", ""}) {
    EXPECT_FALSE(list.permits(command, "popover", true)) << command;
  }
}

TEST(AccessListTest, DenyWinsAndUnknownPermissionsPanic) {
  Capability capability = popover_capability();
  capability.permissions = {"core:window:allow-hide", "core:window:allow-show",
                            "core:window:deny-hide"};
  const AccessList list = resolve_access_list(permission_manifests(), capability);
  EXPECT_FALSE(list.permits("plugin:window|hide", "popover", true));
  EXPECT_TRUE(list.permits("plugin:window|show", "popover", true));

  // An unknown command in a known plugin, an unknown plugin and an unqualified name each panic.
  for (const char* unknown : {"core:window:allow-teleport", "nope:default", "default"}) {
    capability.permissions = {unknown};
    EXPECT_THROW(resolve_access_list(permission_manifests(), capability), platform::Panic)
        << unknown;
  }
}

TEST(AccessListTest, WindowPatternIsParsedOncePerGrant) {
  int parses = 0;
  const AccessList list =
      resolve_access_list(permission_manifests(), popover_capability(), [&](std::string_view text) {
        ++parses;
        return popover_window_pattern(text);
      });
  EXPECT_EQ(parses, 119);  // 118 commands, is_visible twice
  // An unclosed '[' makes the pattern parser panic rather than return a pattern.
  EXPECT_THROW(popover_window_pattern("[popover"), platform::Panic);
}

}  // namespace
}  // namespace zorvanto::config
