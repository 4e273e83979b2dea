/*
 * Supplies the compiled-in settings as values: make_config fills the whole configuration and
 * make_package_info the package identity, each building a fresh object per call. The update server
 * and key come from build macros, and compilation stops when either is undefined. The development
 * address and the version text go through parsers, so a bad constant throws std::invalid_argument
 * when its builder runs.
 */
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

// script-src already holds 'self', so page_policy only appends hashes to it. The literals are
// joined as they stand, so each piece but the last has to end with its own "; ".
const std::string_view kProductionPolicy =
    "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'; style-src 'self' 'unsafe-inline'; "
    "font-src 'self' data:; img-src 'self' data: blob: https://*.mzstatic.com https://*.dzcdn.net; "
    "media-src 'self' blob:; connect-src 'self' ipc: http://ipc.localhost; object-src 'none'; "
    "base-uri 'self'; frame-ancestors 'none'";

// Adds 'unsafe-inline' for scripts and the ws and http addresses on port 1420. Browsers ignore
// 'unsafe-inline' in a directive that also lists a hash, so adding hashes here would block the
// inline scripts they don't cover.
const std::string_view kDevelopmentPolicy =
    "default-src 'self'; script-src 'self' 'wasm-unsafe-eval' 'unsafe-inline'; "
    "style-src 'self' 'unsafe-inline'; font-src 'self' data:; "
    "img-src 'self' data: blob: https://*.mzstatic.com https://*.dzcdn.net; "
    "media-src 'self' blob:; "
    "connect-src 'self' ipc: http://ipc.localhost ws://localhost:1420 http://localhost:1420; "
    "object-src 'none'; base-uri 'self'; frame-ancestors 'none'";

namespace {

// Dot-separated identifiers of ASCII letters, digits and "-", none empty; numeric ones of a
// pre-release part without leading zeros.
bool valid_identifiers(std::string_view part, bool pre_release) {
  std::size_t start = 0;
  while (true) {
    std::size_t end = part.find('.', start);
    std::string_view id = part.substr(start, end == std::string_view::npos ? end : end - start);
    // An empty part, a doubled dot or a dot at either end gives an empty identifier.
    if (id.empty()) return false;
    bool numeric = true;
    for (char c : id) {
      // ASCII only, whatever the locale says of other bytes.
      bool digit = c >= '0' && c <= '9';
      bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
      if (!digit && !letter && c != '-') return false;
      numeric = numeric && digit;
    }
    // "rc.01" is refused and "rc.0" passes; "01a" passes too, since it isn't numeric. Build
    // metadata may keep leading zeros.
    if (pre_release && numeric && id.size() > 1 && id.front() == '0') return false;
    if (end == std::string_view::npos) return true;
    start = end + 1;
  }
}

}  // namespace

SemVer parse_semver(std::string_view text) {
  SemVer v;
  std::string_view rest = text;
  auto refuse = [&text] { throw std::invalid_argument("versión no válida: " + std::string(text)); };
  // The build part is cut first because it may itself contain "-": in "1.0.0+a-b" the dash belongs
  // to the build, not to a pre-release.
  if (auto plus = rest.find('+'); plus != std::string_view::npos) {
    v.build = std::string(rest.substr(plus + 1));
    rest = rest.substr(0, plus);
    if (!valid_identifiers(v.build, false)) refuse();
  }
  if (auto dash = rest.find('-'); dash != std::string_view::npos) {
    v.pre = std::string(rest.substr(dash + 1));
    rest = rest.substr(0, dash);
    if (!valid_identifiers(v.pre, true)) refuse();
  }
  std::uint64_t* parts[] = {&v.major, &v.minor, &v.patch};
  for (int i = 0; i < 3; ++i) {
    std::size_t end = i < 2 ? rest.find('.') : rest.size();
    std::string_view num = rest.substr(0, end);
    // At most 19 digits keeps stoull in range: 9999999999999999999 is below the 64-bit limit of
    // 18446744073709551615.
    bool digits = !num.empty() && num.size() <= 19 && (num.size() == 1 || num.front() != '0');
    for (char c : num) digits = digits && std::isdigit(static_cast<unsigned char>(c)) != 0;
    // npos means a dot is missing, as in "1.2". A fourth number is refused through digits, because
    // the last part then reads "3.4".
    if (!digits || end == std::string_view::npos) refuse();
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
  // The space ends the last hex escape; a digit or a letter from a to f right after it would be
  // read as part of it.
  p.description = "Vantile \xE2\x80\x94 promotional artwork for music releases";
  p.package_name = "vantile";
  return p;
}

}  // namespace vantile::manifest
