#pragma once

#include <string>
#include <vector>

#include "config/access_list.h"
#include "config/app_config.h"
#include "config/asset_table.h"
#include "config/default_icon.h"
#include "config/permissions.h"

namespace zorvanto::config {

inline constexpr std::string_view kProductName = "Zorvanto";
inline constexpr std::string_view kDeepLinkScheme = "zorvanto";
inline constexpr std::string_view kUpdaterPath = "/storage/v1/object/public/releases/latest.json";

// The constants that are parsed while the context is built. A test passes a malformed one to
// see the construction panic.
struct ContextConstants {
  std::string dev_server_url = "http://localhost:1420";
  std::string version = "0.1.24";
  std::string window_pattern = std::string(kPopoverWindowLabel);
};

struct AppContext {
  AppConfig config;
  PackageInfo package_info;
  Icon default_window_icon;
  std::vector<PluginManifest> manifests;
  AccessList access_list;
  AssetTable assets;
};

// Everything is a constant of the build; a constant that does not parse panics.
AppContext build_app_context(const AssetTable& assets, const ContextConstants& constants = {});

// "https://<updater host>/storage/v1/object/public/releases/latest.json".
std::string updater_endpoint();

}  // namespace zorvanto::config
