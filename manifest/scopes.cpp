/*
 * Compiles URL and path patterns and tests addresses and split paths against them. UrlScope parses
 * an address, accepts it when one pattern matches and throws ScopeError otherwise; check_open also
 * turns down mail links that name an attachment. In a URL pattern the path is one glob, so "*"
 * runs across "/", while a path pattern is matched segment by segment and needs "**" to cross
 * folders.
 */
#include "scopes.hpp"

#include <algorithm>
#include <functional>

#include "shared.hpp"

namespace vantile::manifest {
namespace {

std::vector<std::string> split_segments(std::string_view path) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < path.size()) {
    size_t j = path.find('/', i);
    if (j == std::string_view::npos) j = path.size();
    if (j > i) out.emplace_back(path.substr(i, j - i));
    i = j + 1;
  }
  return out;
}

}  // namespace

UrlPattern UrlPattern::compile(std::string_view pattern) {
  UrlPattern p;
  p.text_ = std::string(pattern);
  size_t colon = pattern.find(':');
  if (colon == std::string_view::npos || colon == 0) {
    throw std::invalid_argument("patrón de URL sin esquema: " + std::string(pattern));
  }
  p.scheme_ = std::string(pattern.substr(0, colon));
  std::string_view rest = pattern.substr(colon + 1);
  if (rest.substr(0, 2) != "//") {
    // Without "//" the rest is one glob, and an empty rest means anything: "mailto:" acts like
    // "mailto:*".
    p.path_ = Glob::compile(rest.empty() ? "*" : rest);
    return p;
  }
  p.hierarchical_ = true;
  rest = rest.substr(2);
  size_t slash = rest.find('/');
  std::string_view authority = rest.substr(0, slash);
  if (size_t c = authority.find(':'); c != std::string_view::npos) {
    p.port_ = std::string(authority.substr(c + 1));
    authority = authority.substr(0, c);
  }
  // A "*" may be the whole host or its first label: "*" and "*.a.org" pass, "a*.org" and "*.*.org"
  // throw.
  if (authority.empty() || authority.find('@') != std::string_view::npos ||
      (authority.find('*') != std::string_view::npos && authority != "*" &&
       (authority.substr(0, 2) != "*." || authority.find('*', 1) != std::string_view::npos))) {
    throw std::invalid_argument("patrón de URL con un host no válido: " + std::string(pattern));
  }
  p.host_ = std::string(authority);
  // Host "*" alone accepts any port, "*:8080" only 8080, and "a.org" only an address whose port
  // field is empty.
  p.any_port_ = p.port_ == "*" || (p.host_ == "*" && p.port_.empty());
  p.path_ = Glob::compile(slash == std::string_view::npos ? "*" : rest.substr(slash));
  return p;
}

bool UrlPattern::matches(const ParsedUrl& url) const {
  if (url.scheme != scheme_ || url.hierarchical != hierarchical_) return false;
  if (!hierarchical_) return path_.matches(url.path);
  if (url.has_userinfo) return false;
  if (host_ == "*") {
    if (url.host.empty()) return false;
  } else if (host_.substr(0, 2) == "*.") {
    std::string_view suffix = std::string_view(host_).substr(1);  // ".domain"
    // The host has to be longer than the suffix: for "*.a.org", "x.a.org" matches and "a.org"
    // doesn't.
    if (url.host.size() <= suffix.size() ||
        std::string_view(url.host).substr(url.host.size() - suffix.size()) != suffix) {
      return false;
    }
  } else if (url.host != host_) {
    return false;
  }
  if (!any_port_ && url.port != port_) return false;
  return path_.matches(url.path);
}

bool UrlScope::matches(const ParsedUrl& url) const {
  for (const auto& p : allow_) {
    if (p.matches(url)) return true;
  }
  return false;
}

ParsedUrl UrlScope::checked(std::string_view url, std::string_view refusal_name) const {
  auto parsed = parse_url(url);
  // An address that doesn't parse gets the same refusal as one outside the scope.
  if (!parsed || !matches(*parsed)) throw ScopeError(refusal(refusal_name, url));
  return *parsed;
}

ParsedUrl UrlScope::check_http(std::string_view url) const {
  return checked(url, "urlNotAllowed");
}

bool mailto_has_attachment(const ParsedUrl& url) {
  if (url.scheme != "mailto" || !url.has_query) return false;
  std::string_view q = url.query;
  while (!q.empty()) {
    std::size_t amp = q.find('&');
    std::string_view field = q.substr(0, amp);
    // Split first, decoded second, lowercased last: "%41ttach=x" gives "Attach", then "attach",
    // and is caught.
    std::string name = percent_decode(field.substr(0, field.find('=')));
    for (char& c : name) {
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    if (name == "attach" || name == "attachment") return true;
    q = amp == std::string_view::npos ? std::string_view{} : q.substr(amp + 1);
  }
  return false;
}

ParsedUrl UrlScope::check_open(std::string_view url) const {
  ParsedUrl parsed = checked(url, "openerNotAllowed");
  // Some mail programs attach the named local file: a link could send the user's files away.
  if (mailto_has_attachment(parsed)) throw ScopeError(refusal("openerNotAllowed", url));
  return parsed;
}

PathPattern PathPattern::compile(std::string_view pattern) {
  PathPattern p;
  p.text_ = std::string(pattern);
  // A leading "$" also means split_segments returns at least one segment, the variable that
  // matches reads with pat.front().
  if (pattern.empty() || pattern.front() != '$') {
    throw std::invalid_argument("patrón de ruta sin carpeta base: " + std::string(pattern));
  }
  auto segs = split_segments(pattern);
  for (size_t i = 0; i < segs.size(); ++i) {
    const auto& s = segs[i];
    if (i == 0) {
      // "$" and "$/x" have no name after the sign.
      if (s.size() < 2) throw std::invalid_argument("variable de ruta vacía");
      p.segments_.push_back({Segment::Variable, s.substr(1)});
    } else if (s == "**") {
      p.segments_.push_back({Segment::AnyDepth, {}});
    } else if (s == "." || s == "..") {
      throw std::invalid_argument("patrón de ruta con «" + s + "»: " + std::string(pattern));
    } else {
      // Slashes are already gone here, so no wildcard or escape reaches across segments.
      p.segments_.push_back({Segment::Match, {}, Glob::compile(s)});
    }
  }
  return p;
}

bool PathPattern::matches(const std::vector<std::string>& segments,
                          const std::map<std::string, std::vector<std::string>>& folders) const {
  // Segments are compared as text, so "**" would accept ".." as an ordinary name and let the path
  // lead out of the base folder.
  for (const auto& s : segments) {
    if (s.empty() || s == "." || s == "..") return false;
  }
  // The first segment is the variable: its folder matches literally, the rest segment by segment.
  const auto& pat = segments_;
  auto it = folders.find(pat.front().variable);
  if (it == folders.end()) return false;
  const std::vector<std::string>& base = it->second;
  // The size test comes first because equal reads as many segments as base has.
  if (segments.size() < base.size() || !std::equal(base.begin(), base.end(), segments.begin())) {
    return false;
  }
  std::function<bool(size_t, size_t)> match = [&](size_t pi, size_t si) -> bool {
    if (pi == pat.size()) return si == segments.size();
    if (pat[pi].kind == Segment::AnyDepth) {
      for (size_t k = si; k <= segments.size(); ++k) {
        if (match(pi + 1, k)) return true;
      }
      return false;
    }
    return si < segments.size() && pat[pi].glob.matches(segments[si]) && match(pi + 1, si + 1);
  };
  // Pattern index 0 is the variable, already settled by the base comparison.
  return match(1, base.size());
}

}  // namespace vantile::manifest
