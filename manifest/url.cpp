/*
 * Splits an absolute URL into normalised parts, decodes percent-escapes and replaces bad UTF-8.
 * `parse_url` refuses doubtful bytes first, then cuts from the outside in: scheme, fragment,
 * query, path, user-info, and last the host and port. Each cut narrows the same view, so the order
 * decides which delimiter wins. `serialize` joins the parts again, using the has_ flags to tell an
 * empty part from a missing one.
 */
#include "url.hpp"

#include <arpa/inet.h>

#include <algorithm>

namespace vantile::manifest {
namespace {

// ASCII only, whatever the process locale: GTK sets it from the environment, and a URL's
// reading must not change with it (the sender reads bytes, not letters).
bool is_alpha(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

bool is_alnum(char c) {
  return is_alpha(c) || is_digit(c);
}

bool is_scheme_char(char c) {
  return is_alnum(c) || c == '+' || c == '-' || c == '.';
}

bool is_host_char(char c) {
  return is_alnum(c) || c == '-' || c == '.' || c == '_';
}

std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// Empty for any other scheme. `parse_url` compares only a non-empty port with this, so such a
// scheme keeps its port.
std::string_view default_port(std::string_view scheme) {
  if (scheme == "http" || scheme == "ws") return "80";
  if (scheme == "https" || scheme == "wss") return "443";
  if (scheme == "ftp") return "21";
  return {};
}

bool valid_host(std::string_view host) {
  if (host.empty()) return false;
  if (host.front() == '[') {
    // An IPv6 literal, and only a valid one.
    if (host.size() < 3 || host.back() != ']') return false;
    // inet_pton wants the bare address ended by a NUL, so "[::1]" is copied without its brackets
    // as "::1".
    std::string literal(host.substr(1, host.size() - 2));
    in6_addr addr{};
    return inet_pton(AF_INET6, literal.c_str(), &addr) == 1;
  }
  return std::all_of(host.begin(), host.end(), is_host_char);
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

// One pass, so decoded text is not decoded again: "%2541" gives "%41". The result may hold NUL or
// bytes that are not UTF-8.
std::string percent_decode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size()) {
      int hi = hex_value(text[i + 1]);
      int lo = hex_value(text[i + 2]);
      if (hi >= 0 && lo >= 0) {
        out.push_back(static_cast<char>(hi * 16 + lo));
        i += 2;
        continue;
      }
    }
    out.push_back(text[i]);
  }
  return out;
}

std::string lossy_utf8(std::string_view bytes) {
  static constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
  std::string out;
  out.reserve(bytes.size());
  size_t i = 0;
  while (i < bytes.size()) {
    auto c = static_cast<unsigned char>(bytes[i]);
    size_t len = 0;
    // The smallest code point that needs this length; a lower one is an overlong form, such as C0
    // 80 for zero.
    unsigned min = 0;
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
      ++i;
      continue;
    }
    if ((c & 0xE0) == 0xC0) {
      len = 2;
      min = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
      len = 3;
      min = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
      len = 4;
      min = 0x10000;
    }
    bool ok = len != 0 && i + len <= bytes.size();
    unsigned cp = len == 0 ? 0 : (c & (0xFF >> (len + 1)));
    for (size_t k = 1; ok && k < len; ++k) {
      auto cc = static_cast<unsigned char>(bytes[i + k]);
      if ((cc & 0xC0) != 0x80) ok = false;
      cp = (cp << 6) | (cc & 0x3F);
    }
    if (ok && (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) ok = false;
    if (ok) {
      out.append(bytes.substr(i, len));
      i += len;
    } else {
      out.append(kReplacement);
      // Moves on one byte only, so a good character after a cut sequence survives: E2 82 41 gives
      // two replacements and "A".
      ++i;
    }
  }
  return out;
}

std::optional<ParsedUrl> parse_url(std::string_view text) {
  for (char c : text) {
    auto u = static_cast<unsigned char>(c);
    // Bytes from 0x80 up pass here, since the cast makes them large; valid_host refuses them in a
    // host.
    if (u <= 0x20 || u == 0x7F || c == '\\') return std::nullopt;
  }
  size_t colon = text.find(':');
  if (colon == std::string_view::npos || colon == 0) return std::nullopt;
  std::string_view scheme = text.substr(0, colon);
  if (!is_alpha(scheme.front()) || !std::all_of(scheme.begin(), scheme.end(), is_scheme_char)) {
    return std::nullopt;
  }
  ParsedUrl url;
  url.scheme = lower(scheme);
  std::string_view rest = text.substr(colon + 1);

  // Fragment and query come off first; they never hold the authority.
  if (size_t hash = rest.find('#'); hash != std::string_view::npos) {
    // A "?" after the "#" stays in the fragment, since the query is searched only in what is left.
    url.fragment = std::string(rest.substr(hash + 1));
    url.has_fragment = true;
    rest = rest.substr(0, hash);
  }
  if (size_t q = rest.find('?'); q != std::string_view::npos) {
    url.query = std::string(rest.substr(q + 1));
    url.has_query = true;
    rest = rest.substr(0, q);
  }

  if (rest.substr(0, 2) != "//") {
    url.path = std::string(rest);
    return url;
  }
  url.hierarchical = true;
  rest = rest.substr(2);
  size_t slash = rest.find('/');
  std::string_view authority = rest.substr(0, slash);
  url.path = slash == std::string_view::npos ? "/" : std::string(rest.substr(slash));

  // The last "@" ends the user-info, so "a@b@host" has user-info "a@b" and host "host".
  if (size_t at = authority.rfind('@'); at != std::string_view::npos) {
    // Even an empty one ("http://@host/") is user-info: parsers differ on what it means.
    url.userinfo = std::string(authority.substr(0, at));
    url.has_userinfo = true;
    authority = authority.substr(at + 1);
  }
  std::string_view host = authority;
  std::string_view port;
  // In "[::1]" the last colon has a "]" after it and is part of the address; in "[::1]:8080" it
  // starts the port.
  size_t port_colon = authority.rfind(':');
  if (port_colon != std::string_view::npos &&
      authority.find(']', port_colon) == std::string_view::npos) {
    host = authority.substr(0, port_colon);
    port = authority.substr(port_colon + 1);
  }
  if (!valid_host(host)) return std::nullopt;
  url.host = lower(host);
  // An empty port, as in "host:", counts as none.
  if (!port.empty()) {
    if (port.size() > 5 || !std::all_of(port.begin(), port.end(), is_digit)) {
      return std::nullopt;
    }
    // At most five digits, so stoul cannot overflow. Going through a number drops leading zeros:
    // "0443" becomes "443", which https then drops as its default.
    unsigned long n = std::stoul(std::string(port));
    if (n > 65535) return std::nullopt;
    url.port = std::to_string(n);
    if (url.port == default_port(url.scheme)) url.port.clear();
  }
  return url;
}

std::string ParsedUrl::serialize() const {
  std::string out = scheme + ":";
  if (hierarchical) {
    out += "//";
    if (has_userinfo) out += userinfo + "@";
    out += host;
    if (!port.empty()) out += ":" + port;
  }
  out += path;
  if (has_query) out += "?" + query;
  if (has_fragment) out += "#" + fragment;
  return out;
}

}  // namespace vantile::manifest
