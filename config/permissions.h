#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/access_list.h"

namespace zorvanto::config {

// One permission of a plugin: the commands it allows and the commands it denies.
struct Permission {
  std::string identifier;  // e.g. "allow-hide"
  std::vector<std::string> allow;
  std::vector<std::string> deny;
};

// A named group of permissions or other sets; members are local ("allow-hide") or
// qualified with a plugin ("core:window:default").
struct PermissionSet {
  std::string identifier;
  std::vector<std::string> permissions;
};

// The permissions a plugin (or core area) ships. `plugin` is "core:window", "autostart", ...
struct PluginManifest {
  std::string plugin;
  std::optional<PermissionSet> default_set;
  std::vector<Permission> permissions;
  std::vector<PermissionSet> sets;
};

struct Capability {
  std::string identifier;
  std::string description;
  ExecutionContext context = ExecutionContext::kLocal;
  std::vector<std::string> windows;
  std::vector<std::string> webviews;
  std::vector<std::string> permissions;  // qualified: "core:default", "core:window:allow-show"
};

// The shell's and its plugins' manifests: a default set and an allow and a deny permission per
// command, for the core areas and the autostart, deep-link, global-shortcut, notification,
// positioner and updater plugins.
std::vector<PluginManifest> permission_manifests();

// What the popover's page is granted.
Capability popover_capability();

// Expands the capability's permissions through the manifests into one grant per permission
// that allows a command (so a command allowed twice holds two grants). Window patterns are
// parsed by `parse_window` once for every grant. An unknown permission panics.
AccessList resolve_access_list(
    const std::vector<PluginManifest>& manifests, const Capability& capability,
    const std::function<GlobPattern(std::string_view)>& parse_window = [](std::string_view text) {
      return popover_window_pattern(text);
    });

// "plugin:window|hide" for plugin "core:window" and command "hide".
std::string command_full_name(std::string_view plugin, std::string_view command);

}  // namespace zorvanto::config
