// The configuration compiled into the program: identity, the one window, the content
// policies, the build values and the updater's settings. The program reads no config file.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "url.hpp"

namespace vantile::manifest {

inline constexpr std::string_view kProductName = "Vantile";
inline constexpr std::string_view kVersion = "0.1.3";
inline constexpr std::string_view kIdentifier = "com.vantile.app";
// The application's own origin and the bridge's endpoint.
inline constexpr std::string_view kAppOrigin = "vantile://localhost";
inline constexpr std::string_view kIpcOrigin = "ipc://localhost";

// The production policy (314 bytes) and the development server's policy (372 bytes).
extern const std::string_view kProductionPolicy;
extern const std::string_view kDevelopmentPolicy;

// The settings of one window; sizes are logical pixels of the inner area.
struct WindowConfig {
  std::string label = "main";
  std::string url = "index.html";  // an application path, never an outside address
  std::string title = "Vantile";
  int width = 1280;
  int height = 800;
  std::optional<int> min_width = 900;
  std::optional<int> min_height = 600;
  std::optional<int> max_width;
  std::optional<int> max_height;
  std::optional<int> x;
  std::optional<int> y;
  bool create = true;
  bool drag_drop_enabled = true;
  bool visible = true;
  bool focus = true;
  bool decorations = true;
  bool resizable = true;
  bool maximizable = true;
  bool minimizable = true;
  bool closable = true;
  bool center = false;
  bool fullscreen = false;
  bool maximized = false;
  bool transparent = false;
  bool always_on_top = false;
  bool skip_taskbar = false;
  bool zoom_hotkeys_enabled = false;
  bool use_https_scheme = false;
  bool incognito = false;
  bool javascript_disabled = false;
};

struct SecurityConfig {
  std::string csp;
  std::string dev_csp;
};

struct BuildConfig {
  ParsedUrl dev_url;
  std::string frontend_dist = "../dist";
};

struct Config {
  std::string product_name;
  std::string version;
  std::string identifier;
  std::vector<WindowConfig> windows;
  SecurityConfig security;
  BuildConfig build;
  std::vector<std::string> icons;
  nlohmann::json plugins;  // {"updater": {"endpoints": [...], "pubkey": "..."}}
};

struct SemVer {
  std::uint64_t major = 0;
  std::uint64_t minor = 0;
  std::uint64_t patch = 0;
  std::string pre;
  std::string build;
};

// Throws std::invalid_argument for text that is not a semantic version.
[[nodiscard]] SemVer parse_semver(std::string_view text);

struct PackageInfo {
  std::string name;
  SemVer version;
  std::vector<std::string> authors;
  std::string description;
  std::string package_name;
};

// The update check's address template and public key; both are build settings.
[[nodiscard]] std::string update_endpoint();
[[nodiscard]] std::string update_pubkey();

[[nodiscard]] Config make_config();
[[nodiscard]] PackageInfo make_package_info();

}  // namespace vantile::manifest
