/*
 * Sorts a URI by its parsed parts, not by text prefixes, so a host such as localhost.example
 * cannot pass for the application's own.
 */
#include "navigation.hpp"

#include "../../manifest/config.hpp"
#include "../../manifest/url.hpp"

namespace vantile::shell {

Navigation decide_navigation(std::string_view uri) {
  auto url = manifest::parse_url(uri);
  if (!url) return Navigation::Refuse;
  // All conditions must hold: the application's scheme with a port, user info or another host
  // matches no later branch and ends refused.
  if (url->scheme == "vantile" && url->hierarchical && url->host == "localhost" &&
      url->port.empty() && !url->has_userinfo) {
    return Navigation::Allow;
  }
  if (url->scheme == "http" || url->scheme == "https") {
    return url->hierarchical && !url->host.empty() ? Navigation::OpenOutside : Navigation::Refuse;
  }
  if (url->scheme == "mailto" || url->scheme == "tel") return Navigation::OpenOutside;
  return Navigation::Refuse;
}

}  // namespace vantile::shell
