// URL parsing for the permission scopes: the text a service checks is the text it sends.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vantile::manifest {

// An absolute URL split into its parts. Scheme and host are lower case; a port equal to the
// scheme's default is dropped. `hierarchical` is false for opaque URLs such as "mailto:a@b".
struct ParsedUrl {
  std::string scheme;
  bool hierarchical = false;
  std::string userinfo;
  bool has_userinfo = false;
  std::string host;
  std::string port;
  std::string path;   // for an opaque URL: everything after "scheme:" up to "?" or "#"
  std::string query;  // without "?"; has_query tells "?" apart from none
  std::string fragment;
  bool has_query = false;
  bool has_fragment = false;

  // The normalised text; services send this, never the caller's original text.
  [[nodiscard]] std::string serialize() const;
};

// Parses an absolute URL. Refuses (nullopt) what parsers disagree on: spaces, control
// characters, backslashes, percent-escapes or other odd characters in the host, an empty host
// in a hierarchical URL, a non-numeric or out-of-range port.
[[nodiscard]] std::optional<ParsedUrl> parse_url(std::string_view text);

// Decodes %XX escapes; an invalid escape is kept as it stands.
[[nodiscard]] std::string percent_decode(std::string_view text);

// Replaces bytes that are not valid UTF-8 with U+FFFD.
[[nodiscard]] std::string lossy_utf8(std::string_view bytes);

}  // namespace vantile::manifest
