#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "config/semver.h"
#include "config/url.h"

namespace zorvanto::config {

struct BuildSettings {
  Url dev_server_url;  // development runs only; packaged builds load the embedded table
  std::filesystem::path frontend_dist;  // relative to the shell's project folder
};

enum class Theme { kLight, kDark };

// The one window. Members follow the shell's window settings; unset optionals keep the
// shell's default.
struct WindowConfig {
  std::string label = "main";
  std::string title;
  double width = 800;
  double height = 600;
  bool visible = true;
  bool decorations = true;
  bool transparent = false;
  bool shadow = true;
  bool always_on_top = false;
  bool skip_taskbar = false;
  bool resizable = true;

  std::string url = "index.html";
  bool create = true;
  bool focus = true;
  bool focusable = true;
  bool maximizable = true;
  bool minimizable = true;
  bool closable = true;
  bool center = false;
  std::optional<double> x;
  std::optional<double> y;
  std::optional<double> min_width;
  std::optional<double> min_height;
  std::optional<double> max_width;
  std::optional<double> max_height;
  bool fullscreen = false;
  bool maximized = false;
  bool visible_on_all_workspaces = false;
  bool always_on_bottom = false;
  bool content_protected = false;
  bool accept_first_mouse = false;
  bool drag_drop_enabled = true;
  bool allow_link_preview = true;
  std::optional<Theme> theme;
  std::optional<bool> devtools;
  std::optional<std::string> title_bar_style;
  bool hidden_title = false;
  std::optional<std::string> tabbing_identifier;
  std::optional<std::string> window_effects;
  std::optional<std::string> background_color;
  std::optional<std::string> user_agent;
  std::optional<std::filesystem::path> data_directory;
  std::optional<std::string> proxy_url;
  std::optional<std::string> parent;
  std::optional<bool> prevent_overflow;
  std::optional<std::string> background_throttling;
  bool zoom_hotkeys_enabled = false;
  bool incognito = false;
  bool javascript_disabled = false;
  bool use_https_scheme = false;
  bool browser_extensions_enabled = false;
};

struct BundleSettings {
  std::vector<std::string> icons;
  std::string macos_minimum_system_version;  // declared by the bundle
  std::string macos_deployment_target;       // what the executable is built for
};

struct SecuritySettings {
  std::optional<std::string> csp;
  std::optional<std::string> dev_csp;
  bool global_page_api = false;  // the page brings its own shell interface modules
};

struct AppConfig {
  std::string product_name;
  SemVer version;
  std::string identifier;
  BuildSettings build;
  std::vector<WindowConfig> windows;
  BundleSettings bundle;
  SecuritySettings security;
  nlohmann::json plugins;  // keyed by plugin name
};

struct PackageInfo {
  std::string name;
  SemVer version;
  std::string authors;
  std::string description;
  std::string package_name;
};

}  // namespace zorvanto::config
