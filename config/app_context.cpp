#include "config/app_context.h"

#include "config/configured.h"
#include "platform/panic.h"

namespace zorvanto::config {
namespace {

[[noreturn]] void bad_constant(std::string_view what, std::string_view text) {
  platform::panic("generated context: invalid " + std::string(what) + " \"" + std::string(text) +
                  "\"");
}

WindowConfig popover_window() {
  WindowConfig window;
  window.label = std::string(kPopoverWindowLabel);
  window.title = std::string(kProductName);
  window.width = 448;
  window.height = 618;
  window.visible = false;
  window.decorations = false;
  window.transparent = true;
  window.shadow = false;
  window.always_on_top = true;
  window.skip_taskbar = true;
  window.resizable = false;
  return window;
}

nlohmann::json plugin_settings() {
  nlohmann::json plugins = nlohmann::json::object();
  plugins["deep-link"] = {{"desktop", {{"schemes", {std::string(kDeepLinkScheme)}}}}};
  plugins["updater"] = {
      {"endpoints", nlohmann::json::array({updater_endpoint()})},
      {"pubkey", std::string(kUpdaterPublicKey)},
      {"windows", {{"installMode", "passive"}}},
  };
  return plugins;
}

}  // namespace

std::string updater_endpoint() {
  return "https://" + std::string(kUpdaterHost) + std::string(kUpdaterPath);
}

AppContext build_app_context(const AssetTable& assets, const ContextConstants& constants) {
  AppConfig config;
  config.product_name = std::string(kProductName);
  config.identifier = std::string(kBundleIdentifier);

  config.windows.push_back(popover_window());

  std::optional<Url> dev_server = parse_url(constants.dev_server_url);
  if (!dev_server) bad_constant("development server URL", constants.dev_server_url);
  config.build = BuildSettings{*dev_server, std::filesystem::path("../dist")};

  config.bundle = BundleSettings{{"icons/32x32.png", "icons/128x128.png", "icons/128x128@2x.png",
                                  "icons/icon.icns", "icons/icon.ico"},
                                 "10.13",
                                 "13.0"};

  config.plugins = plugin_settings();

  std::optional<SemVer> version = parse_semver(constants.version);
  if (!version) bad_constant("version", constants.version);
  config.version = *version;
  PackageInfo package{std::string(kProductName), *version, "",
                      "Zorvanto \xE2\x80\x94 free, simple time tracking. Menu bar / tray timer.",
                      "zorvanto-desktop"};

  std::vector<PluginManifest> manifests = permission_manifests();
  Capability capability = popover_capability();
  capability.windows = {constants.window_pattern};
  AccessList access_list = resolve_access_list(manifests, capability);

  return AppContext{std::move(config),    std::move(package),     default_window_icon(),
                    std::move(manifests), std::move(access_list), assets};
}

}  // namespace zorvanto::config
