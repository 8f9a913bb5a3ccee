/*
 * Tests the AppContext that build_app_context assembles from the embedded assets and default
 * constants: product and package identity, the single popover window, build, bundle and security
 * settings, plugin settings, the updater key, the icon and the access list. A last test overrides
 * one constant at a time with an invalid value and expects a panic whose message names what was
 * wrong.
 */
#include "config/app_context.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/configured.h"
#include "config/embedded_assets.h"
#include "platform/panic.h"

namespace zorvanto::config {
namespace {

// Small Base64 decoder for checking the updater key: each character adds 6 bits to buffer, and a
// byte is taken from the top of the pending bits whenever 8 or more are pending. Four characters
// give 24 bits and three bytes; two characters give one byte and 4 leftover bits, which are
// dropped. Decoding stops at the first '='.
std::string base64_decode(std::string_view text) {
  static const std::string kAlphabet =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  unsigned buffer = 0;
  int bits = 0;
  for (char c : text) {
    if (c == '=') break;
    std::size_t value = kAlphabet.find(c);
    if (value == std::string::npos) ADD_FAILURE() << "not Base64: " << c;
    buffer = (buffer << 6) | static_cast<unsigned>(value);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out += static_cast<char>((buffer >> bits) & 0xff);
    }
  }
  return out;
}

class AppContextTest : public ::testing::Test {
 protected:
  // gtest creates a new fixture for each test, so every test works on its own freshly built
  // context.
  AppContext context = build_app_context(embedded_assets());
};

TEST_F(AppContextTest, ProductIdentityAndPackageInformation) {
  EXPECT_EQ(context.config.product_name, "Zorvanto");
  EXPECT_EQ(context.config.version.to_string(), "0.1.24");
  EXPECT_EQ(context.config.version, (SemVer{0, 1, 24, "", ""}));

  const std::string& id = context.config.identifier;
  EXPECT_EQ(id.size(), 31u);
  // Three dots means four dot-separated segments in the 31-character identifier.
  EXPECT_EQ(std::count(id.begin(), id.end(), '.'), 3) << id;

  const PackageInfo& package = context.package_info;
  EXPECT_EQ(package.name, "Zorvanto");
  EXPECT_EQ(package.version.to_string(), "0.1.24");
  EXPECT_EQ(package.authors, "");
  EXPECT_EQ(package.package_name, "zorvanto-desktop");
  // Sizes are in bytes: the text has 61 characters, and the em dash takes 3 bytes in UTF-8, giving
  // 63.
  EXPECT_EQ(package.description.size(), 63u);
  EXPECT_EQ(package.description,
            "Zorvanto \u2014 free, simple time tracking. Menu bar / tray timer.");
}

TEST_F(AppContextTest, TheOneWindowIsTheHiddenUndecoratedPopover) {
  ASSERT_EQ(context.config.windows.size(), 1u);
  const WindowConfig& w = context.config.windows[0];
  EXPECT_EQ(w.label, "popover");
  EXPECT_EQ(w.title, "Zorvanto");
  EXPECT_EQ(w.width, 448.0);
  EXPECT_EQ(w.height, 618.0);
  EXPECT_FALSE(w.visible);
  EXPECT_FALSE(w.decorations);
  EXPECT_TRUE(w.transparent);
  EXPECT_FALSE(w.shadow);
  EXPECT_TRUE(w.always_on_top);
  EXPECT_TRUE(w.skip_taskbar);
  EXPECT_FALSE(w.resizable);
  // Defaults the shell relies on: created at start-up, placed by the program, no size limits.
  EXPECT_EQ(w.url, "index.html");
  EXPECT_TRUE(w.create);
  EXPECT_FALSE(w.center);
  EXPECT_FALSE(w.x || w.y || w.min_width || w.max_width || w.min_height || w.max_height);
  EXPECT_FALSE(w.theme.has_value());
  EXPECT_FALSE(w.devtools.has_value());
}

TEST_F(AppContextTest, BuildBundleAndSecuritySettings) {
  const Url& dev = context.config.build.dev_server_url;
  EXPECT_EQ(dev.to_string(), "http://localhost:1420/");
  EXPECT_EQ(dev.port, 1420);
  EXPECT_EQ(context.config.build.frontend_dist, std::filesystem::path("../dist"));
  EXPECT_EQ(
      context.config.bundle.icons,
      (std::vector<std::string>{"icons/32x32.png", "icons/128x128.png", "icons/128x128@2x.png",
                                "icons/icon.icns", "icons/icon.ico"}));
  EXPECT_EQ(context.config.bundle.macos_minimum_system_version, "10.13");
  EXPECT_FALSE(context.config.security.csp.has_value());
  EXPECT_FALSE(context.config.security.dev_csp.has_value());
}

TEST_F(AppContextTest, PluginSettingsHoldDeepLinkAndUpdaterOnly) {
  const nlohmann::json expected = {
      {"deep-link", {{"desktop", {{"schemes", {"zorvanto"}}}}}},
      {"updater",
       {{"endpoints", {updater_endpoint()}},
        {"pubkey", std::string(kUpdaterPublicKey)},
        {"windows", {{"installMode", "passive"}}}}},
  };
  // Comparing the whole JSON object also proves that no other plugin carries settings.
  EXPECT_EQ(context.config.plugins, expected);

  const std::string endpoint = context.config.plugins["updater"]["endpoints"][0];
  EXPECT_EQ(endpoint.size(), 86u);
  EXPECT_TRUE(endpoint.starts_with("https://")) << endpoint;
  EXPECT_TRUE(endpoint.ends_with("/storage/v1/object/public/releases/latest.json"));
  // No "{{" may remain, so the endpoint holds no unfilled template braces.
  EXPECT_EQ(endpoint.find("{{"), std::string::npos);
}

TEST_F(AppContextTest, UpdaterKeyIsAMinisignPublicKeyFile) {
  const std::string pubkey = context.config.plugins["updater"]["pubkey"];
  // 152 Base64 characters decode to at most 114 bytes, which must form the two-line key file
  // checked below.
  ASSERT_EQ(pubkey.size(), 152u);
  const std::string file = base64_decode(pubkey);

  const std::string prefix = "untrusted comment: minisign public key ";
  ASSERT_TRUE(file.starts_with(prefix)) << file;
  std::size_t newline = file.find('\n');
  ASSERT_NE(newline, std::string::npos);
  // The key id is the text between the fixed prefix and the first newline: 16 upper-case hex
  // digits, two per byte of an 8-byte id.
  const std::string key_id = file.substr(prefix.size(), newline - prefix.size());
  ASSERT_EQ(key_id.size(), 16u);
  EXPECT_EQ(key_id.find_first_not_of("0123456789ABCDEF"), std::string::npos) << key_id;

  const std::string key_line = file.substr(newline + 1);
  ASSERT_TRUE(key_line.ends_with("\n"));
  EXPECT_EQ(key_line.find('\n'), key_line.size() - 1) << "more than two lines";
  const std::string key = base64_decode(key_line.substr(0, key_line.size() - 1));
  ASSERT_EQ(key.size(), 42u);  // "Ed", 8-byte key id, 32-byte Ed25519 public key
  EXPECT_EQ(key.substr(0, 2), "Ed");
  // The comment names the key id as a little-endian number.
  std::string id_from_key;
  // Bytes 2 to 9 of the decoded key hold the id; printing them from 9 down to 2 gives the most
  // significant byte first, so bytes 01 02 ... 08 would read "0807060504030201".
  for (int i = 9; i >= 2; --i) {
    char hex[3];
    std::snprintf(hex, sizeof hex, "%02X", static_cast<unsigned char>(key[i]));
    id_from_key += hex;
  }
  EXPECT_EQ(id_from_key, key_id);
}

TEST_F(AppContextTest, CarriesIconAccessListAndTheGivenAssets) {
  EXPECT_EQ(context.default_window_icon.width, 32u);
  EXPECT_EQ(context.default_window_icon.height, 32u);
  // 32 by 32 pixels at 4 bytes each makes 4096 bytes.
  EXPECT_EQ(context.default_window_icon.rgba.size(), 4096u);
  EXPECT_EQ(context.access_list.size(), 118u);
  EXPECT_FALSE(context.manifests.empty());
  EXPECT_EQ(context.assets.entries().size(), embedded_assets().entries().size());
  EXPECT_TRUE(context.assets.get("/index.html").has_value());
}

TEST(AppContextConstantsTest, AnInvalidConstantPanics) {
  struct Case {
    ContextConstants constants;
    std::string message_part;
  };
  // Each case sets one field by designated initializer and leaves the rest at their defaults, so
  // only that field can cause the panic: "localhost:1420" has no scheme, port 99999 exceeds 65535,
  // "0.1" lacks a patch number and "0.01.24" has a leading zero.
  const std::vector<Case> cases = {
      {{.dev_server_url = "localhost:1420"}, "development server URL"},
      {{.dev_server_url = "http://localhost:99999"}, "development server URL"},
      {{.version = "0.1"}, "version"},
      {{.version = "0.01.24"}, "version"},
      {{.window_pattern = "pop[over"}, "invalid range pattern"},
      {{.window_pattern = "pop***"}, "wildcards are either regular `*` or recursive `**`"},
      {{.window_pattern = "pop**"}, "recursive wildcards must form a single path component"},
  };
  for (const Case& c : cases) {
    try {
      // An empty asset table suffices because only the constants are under test.
      build_app_context(AssetTable{}, c.constants);
      // Reached only when build_app_context returns normally; an exception other than Panic
      // escapes the loop and fails the test.
      ADD_FAILURE() << "no panic for " << c.message_part;
    } catch (const platform::Panic& panic) {
      EXPECT_NE(std::string(panic.what()).find(c.message_part), std::string::npos) << panic.what();
    }
  }
}

}  // namespace
}  // namespace zorvanto::config
