#include "config.hpp"

#include <cctype>
#include <stdexcept>

#ifndef VANTILE_UPDATE_SERVER
#error "VANTILE_UPDATE_SERVER must be set by the build"
#endif
#ifndef VANTILE_UPDATE_PUBKEY
#error "VANTILE_UPDATE_PUBKEY must be set by the build"
#endif

namespace vantile::manifest {

const std::string_view kProductionPolicy =
    "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'; style-src 'self' 'unsafe-inline'; "
    "font-src 'self' data:; img-src 'self' data: blob: https://*.mzstatic.com https://*.dzcdn.net; "
    "media-src 'self' blob:; connect-src 'self' ipc: http://ipc.localhost; object-src 'none'; "
    "base-uri 'self'; frame-ancestors 'none'";

const std::string_view kDevelopmentPolicy =
    "default-src 'self'; script-src 'self' 'wasm-unsafe-eval' 'unsafe-inline'; "
    "style-src 'self' 'unsafe-inline'; font-src 'self' data:; "
    "img-src 'self' data: blob: https://*.mzstatic.com https://*.dzcdn.net; "
    "media-src 'self' blob:; "
    "connect-src 'self' ipc: http://ipc.localhost ws://localhost:1420 http://localhost:1420; "
    "object-src 'none'; base-uri 'self'; frame-ancestors 'none'";

SemVer parse_semver(std::string_view text) {
  SemVer v;
  std::string_view rest = text;
  if (auto plus = rest.find('+'); plus != std::string_view::npos) {
    v.build = std::string(rest.substr(plus + 1));
    rest = rest.substr(0, plus);
  }
  if (auto dash = rest.find('-'); dash != std::string_view::npos) {
    v.pre = std::string(rest.substr(dash + 1));
    rest = rest.substr(0, dash);
  }
  std::uint64_t* parts[] = {&v.major, &v.minor, &v.patch};
  for (int i = 0; i < 3; ++i) {
    std::size_t end = i < 2 ? rest.find('.') : rest.size();
    std::string_view num = rest.substr(0, end);
    bool digits = !num.empty() && num.size() <= 19 && (num.size() == 1 || num.front() != '0');
    for (char c : num) digits = digits && std::isdigit(static_cast<unsigned char>(c)) != 0;
    if (!digits || end == std::string_view::npos) {
      throw std::invalid_argument("versión no válida: " + std::string(text));
    }
    *parts[i] = std::stoull(std::string(num));
    rest = i < 2 ? rest.substr(end + 1) : std::string_view{};
  }
  return v;
}

std::string update_endpoint() {
  return std::string(VANTILE_UPDATE_SERVER) + "/update/{{target}}/{{arch}}/{{current_version}}";
}

std::string update_pubkey() {
  return VANTILE_UPDATE_PUBKEY;
}

Config make_config() {
  Config c;
  c.product_name = std::string(kProductName);
  c.version = std::string(kVersion);
  c.identifier = std::string(kIdentifier);
  c.windows.push_back(WindowConfig{});
  c.security.csp = std::string(kProductionPolicy);
  c.security.dev_csp = std::string(kDevelopmentPolicy);
  auto dev = parse_url("http://localhost:1420/");
  if (!dev) throw std::invalid_argument("dirección del servidor de desarrollo no válida");
  c.build.dev_url = *dev;
  c.icons = {"icons/32x32.png", "icons/128x128.png", "icons/128x128@2x.png", "icons/icon.icns",
             "icons/icon.ico"};
  c.plugins = nlohmann::json::object();
  c.plugins["updater"] = {{"endpoints", nlohmann::json::array({update_endpoint()})},
                          {"pubkey", update_pubkey()}};
  return c;
}

PackageInfo make_package_info() {
  PackageInfo p;
  p.name = std::string(kProductName);
  p.version = parse_semver(kVersion);
  p.authors = {"vantile"};
  p.description = "Vantile \xE2\x80\x94 promotional artwork for music releases";
  p.package_name = "vantile";
  return p;
}

}  // namespace vantile::manifest
