#include "config/permissions.h"

#include <set>

#include "platform/panic.h"

namespace zorvanto::config {
namespace {

struct AreaCommands {
  std::string_view plugin;
  std::vector<std::string_view> commands;
  std::vector<std::string_view> defaults;  // in the default set's order
};

// An area whose default set allows every one of its commands.
AreaCommands all_by_default(std::string_view plugin,
                            const std::vector<std::string_view>& commands) {
  return {plugin, commands, commands};
}

// Every command of each area, and the subset its default set allows.
const std::vector<AreaCommands>& area_commands() {
  static const std::vector<AreaCommands> areas = {
      all_by_default("core:path", {"resolve_directory", "resolve", "normalize", "join", "dirname",
                                   "extname", "basename", "is_absolute"}),
      all_by_default("core:event", {"listen", "unlisten", "emit", "emit_to"}),
      {"core:window",
       {"create",
        "get_all_windows",
        "scale_factor",
        "inner_position",
        "outer_position",
        "inner_size",
        "outer_size",
        "is_fullscreen",
        "is_minimized",
        "is_maximized",
        "is_focused",
        "is_decorated",
        "is_resizable",
        "is_maximizable",
        "is_minimizable",
        "is_closable",
        "is_visible",
        "is_enabled",
        "title",
        "current_monitor",
        "primary_monitor",
        "monitor_from_point",
        "available_monitors",
        "cursor_position",
        "theme",
        "is_always_on_top",
        "activity_name",
        "scene_identifier",
        "internal_toggle_maximize",
        "center",
        "request_user_attention",
        "set_resizable",
        "set_maximizable",
        "set_minimizable",
        "set_closable",
        "set_title",
        "maximize",
        "unmaximize",
        "minimize",
        "unminimize",
        "show",
        "hide",
        "close",
        "destroy",
        "set_decorations",
        "set_shadow",
        "set_effects",
        "set_always_on_top",
        "set_always_on_bottom",
        "set_content_protected",
        "set_size",
        "set_min_size",
        "set_max_size",
        "set_size_constraints",
        "set_position",
        "set_fullscreen",
        "set_focus",
        "set_focusable",
        "set_enabled",
        "set_skip_taskbar",
        "set_cursor_grab",
        "set_cursor_visible",
        "set_cursor_icon",
        "set_cursor_position",
        "set_ignore_cursor_events",
        "start_dragging",
        "start_resize_dragging",
        "set_progress_bar",
        "set_badge_count",
        "set_badge_label",
        "set_overlay_icon",
        "set_icon",
        "set_visible_on_all_workspaces",
        "set_title_bar_style",
        "set_theme",
        "set_background_color",
        "toggle_maximize",
        "set_content_area"},
       {"get_all_windows",    "scale_factor",
        "inner_position",     "outer_position",
        "inner_size",         "outer_size",
        "is_fullscreen",      "is_minimized",
        "is_maximized",       "is_focused",
        "is_decorated",       "is_resizable",
        "is_maximizable",     "is_minimizable",
        "is_closable",        "is_visible",
        "is_enabled",         "title",
        "current_monitor",    "primary_monitor",
        "monitor_from_point", "available_monitors",
        "cursor_position",    "theme",
        "is_always_on_top",   "activity_name",
        "scene_identifier",   "internal_toggle_maximize"}},
      {"core:webview",
       {"get_all_webviews", "webview_position", "webview_size", "internal_toggle_devtools",
        "create_webview", "create_webview_window", "webview_close", "webview_hide", "webview_show",
        "set_webview_size", "set_webview_position", "set_webview_focus", "set_webview_auto_resize",
        "set_webview_zoom", "set_webview_background_color", "clear_all_browsing_data", "reparent",
        "print"},
       {"get_all_webviews", "webview_position", "webview_size", "internal_toggle_devtools"}},
      {"core:app",
       {"version", "name", "shell_version", "identifier", "bundle_type", "register_listener",
        "remove_listener", "supports_multiple_windows", "app_show", "app_hide",
        "fetch_data_store_identifiers", "remove_data_store", "default_window_icon", "set_app_theme",
        "set_dock_visibility"},
       {"version", "name", "shell_version", "identifier", "bundle_type", "register_listener",
        "remove_listener", "supports_multiple_windows"}},
      all_by_default("core:image", {"new", "from_bytes", "from_path", "rgba", "size"}),
      all_by_default("core:resources", {"close"}),
      all_by_default("core:menu", {"new",
                                   "append",
                                   "prepend",
                                   "insert",
                                   "remove",
                                   "remove_at",
                                   "items",
                                   "get",
                                   "popup",
                                   "create_default",
                                   "set_as_app_menu",
                                   "set_as_window_menu",
                                   "text",
                                   "set_text",
                                   "is_enabled",
                                   "set_enabled",
                                   "set_accelerator",
                                   "set_as_windows_menu_for_nsapp",
                                   "set_as_help_menu_for_nsapp",
                                   "is_checked",
                                   "set_checked",
                                   "set_icon"}),
      all_by_default("core:tray",
                     {"new", "get_by_id", "remove_by_id", "set_icon", "set_menu", "set_tooltip",
                      "set_title", "set_visible", "set_temp_dir_path", "set_icon_as_template",
                      "set_icon_with_as_template", "set_show_menu_on_left_click"}),
      all_by_default("autostart", {"enable", "disable", "is_enabled"}),
      {"deep-link", {"get_current", "register", "unregister", "is_registered"}, {"get_current"}},
      {"global-shortcut",
       {"is_registered", "register", "register_all", "unregister", "unregister_all"},
       {}},
      all_by_default("notification",
                     {"notify", "request_permission", "is_permission_granted",
                      "register_action_types", "register_listener", "cancel", "get_pending",
                      "remove_active", "get_active", "check_permissions", "show", "batch",
                      "list_channels", "delete_channel", "create_channel", "permission_state"}),
      all_by_default("positioner",
                     {"move_window", "move_window_constrained", "set_tray_icon_state"}),
      all_by_default("updater", {"check", "download", "install", "download_and_install"}),
  };
  return areas;
}

std::string permission_id(std::string_view prefix, std::string_view command) {
  std::string id(prefix);
  for (char c : command) id += c == '_' ? '-' : c;
  return id;
}

struct Resolver {
  const std::vector<PluginManifest>& manifests;
  std::vector<std::string> allowed;  // full names, once per allowing permission
  std::set<std::string> denied;

  const PluginManifest& manifest(std::string_view plugin, std::string_view reference) const {
    for (const PluginManifest& m : manifests) {
      if (m.plugin == plugin) return m;
    }
    platform::panic("unknown plugin in permission \"" + std::string(reference) + "\"");
  }

  void expand(std::string_view reference, int depth) {
    if (depth > 8)
      platform::panic("permission sets nest too deep at \"" + std::string(reference) + "\"");
    std::size_t colon = reference.rfind(':');
    if (colon == std::string_view::npos) {
      platform::panic("unqualified permission \"" + std::string(reference) + "\"");
    }
    std::string_view plugin = reference.substr(0, colon);
    std::string_view id = reference.substr(colon + 1);
    const PluginManifest& m = manifest(plugin, reference);

    auto expand_set = [&](const PermissionSet& set) {
      for (const std::string& member : set.permissions) {
        if (member.find(':') == std::string::npos) {
          expand(std::string(plugin) + ":" + member, depth + 1);
        } else {
          expand(member, depth + 1);
        }
      }
    };
    if (id == "default" && m.default_set) return expand_set(*m.default_set);
    for (const PermissionSet& set : m.sets) {
      if (set.identifier == id) return expand_set(set);
    }
    for (const Permission& permission : m.permissions) {
      if (permission.identifier != id) continue;
      for (const std::string& command : permission.allow) {
        allowed.push_back(command_full_name(plugin, command));
      }
      for (const std::string& command : permission.deny) {
        denied.insert(command_full_name(plugin, command));
      }
      return;
    }
    platform::panic("unknown permission \"" + std::string(reference) + "\"");
  }
};

}  // namespace

std::string command_full_name(std::string_view plugin, std::string_view command) {
  if (plugin.starts_with("core:")) plugin.remove_prefix(5);
  return "plugin:" + std::string(plugin) + "|" + std::string(command);
}

std::vector<PluginManifest> permission_manifests() {
  std::vector<PluginManifest> manifests;
  PluginManifest core{"core", PermissionSet{"default", {}}, {}, {}};
  for (const AreaCommands& area : area_commands()) {
    PluginManifest m{std::string(area.plugin), PermissionSet{"default", {}}, {}, {}};
    for (std::string_view command : area.commands) {
      m.permissions.push_back({permission_id("allow-", command), {std::string(command)}, {}});
      m.permissions.push_back({permission_id("deny-", command), {}, {std::string(command)}});
    }
    for (std::string_view command : area.defaults) {
      m.default_set->permissions.push_back(permission_id("allow-", command));
    }
    if (area.plugin.starts_with("core:")) {
      core.default_set->permissions.push_back(std::string(area.plugin) + ":default");
    }
    manifests.push_back(std::move(m));
  }
  manifests.insert(manifests.begin(), std::move(core));
  return manifests;
}

Capability popover_capability() {
  return Capability{
      .identifier = "popover",
      .description = "What the popover's embedded page may call",
      .context = ExecutionContext::kLocal,
      .windows = {std::string(kPopoverWindowLabel)},
      .webviews = {},
      .permissions = {"core:default", "core:window:allow-show", "core:window:allow-hide",
                      "core:window:allow-set-focus", "core:window:allow-is-visible",
                      "core:window:allow-set-content-area", "autostart:default",
                      "notification:default", "positioner:default"},
  };
}

AccessList resolve_access_list(const std::vector<PluginManifest>& manifests,
                               const Capability& capability,
                               const std::function<GlobPattern(std::string_view)>& parse_window) {
  Resolver resolver{manifests, {}, {}};
  for (const std::string& reference : capability.permissions) resolver.expand(reference, 0);

  AccessList::Commands commands;
  for (const std::string& name : resolver.allowed) {
    if (resolver.denied.contains(name)) continue;
    Grant grant{capability.context, {}, {}};
    for (const std::string& window : capability.windows) {
      grant.windows.push_back(parse_window(window));
    }
    for (const std::string& webview : capability.webviews) {
      grant.webviews.push_back(parse_window(webview));
    }
    commands[name].push_back(std::move(grant));
  }
  return AccessList(std::move(commands));
}

}  // namespace zorvanto::config
