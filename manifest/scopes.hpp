// The scopes that limit the HTTP service and the URL opener, and the path patterns of the
// file-system service (whose gate, on resolved paths, is the shell's FsAccess).
#pragma once

#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "glob.hpp"
#include "url.hpp"

namespace vantile::manifest {

// A service refused its input; what() is the message the interface receives.
class ScopeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A URL pattern: "https://host/*", "https://*.domain/*", "http://*" or an opaque "mailto:*".
// The scheme matches exactly; "*.domain" matches any subdomain of domain, not domain itself;
// a missing port means the scheme's default (any port when the host is "*"). URLs with
// user-info never match. The query and the fragment play no part.
class UrlPattern {
 public:
  // Throws std::invalid_argument when the pattern does not parse.
  static UrlPattern compile(std::string_view pattern);
  [[nodiscard]] bool matches(const ParsedUrl& url) const;
  [[nodiscard]] const std::string& text() const { return text_; }

 private:
  std::string text_;
  std::string scheme_;
  bool hierarchical_ = false;
  std::string host_;  // exact host, "*" or "*.suffix"
  std::string port_;
  bool any_port_ = false;
  Glob path_ = Glob::compile("*");
};

// An allow list of URL patterns (the deny lists of this program are empty).
class UrlScope {
 public:
  UrlScope() = default;
  explicit UrlScope(std::vector<UrlPattern> allow) : allow_(std::move(allow)) {}

  // The parsed URL to use when allowed; otherwise throws ScopeError with
  // "url not allowed on the configured scope: <url>".
  [[nodiscard]] ParsedUrl check_http(std::string_view url) const;
  // As above with the opener's message "Not allowed to open url <url>".
  [[nodiscard]] ParsedUrl check_open(std::string_view url) const;
  [[nodiscard]] const std::vector<UrlPattern>& patterns() const { return allow_; }

 private:
  [[nodiscard]] bool matches(const ParsedUrl& url) const;
  // The parsed URL when allowed; otherwise throws ScopeError with the refusal text
  // `refusal_name` about the URL.
  [[nodiscard]] ParsedUrl checked(std::string_view url, std::string_view refusal_name) const;
  std::vector<UrlPattern> allow_;
};

// True for a "mailto:" URL with an "attach" or "attachment" field.
[[nodiscard]] bool mailto_has_attachment(const ParsedUrl& url);

// A path pattern such as "$APPLOCALDATA" or "$APPLOCALDATA/**": "$NAME" stands for a folder
// given when the scope is built and always matches literally; "**" is any number of segments;
// other segments are globs that never cross a "/".
class PathPattern {
 public:
  // Throws std::invalid_argument for a pattern that is not absolute or names no variable.
  static PathPattern compile(std::string_view pattern);
  [[nodiscard]] const std::string& text() const { return text_; }
  // Whether the path split into `segments` matches, each "$NAME" standing for the segments of
  // its folder in `folders`. The path must be resolved by the caller (links followed, absolute):
  // a "." or ".." segment never matches, so unresolved text is refused, not normalised.
  [[nodiscard]] bool matches(const std::vector<std::string>& segments,
                             const std::map<std::string, std::vector<std::string>>& folders) const;

 private:
  PathPattern() = default;  // only compile() makes one: the first segment is always the variable
  struct Segment {
    enum Kind { Variable, AnyDepth, Match } kind;
    std::string variable;
    Glob glob = Glob::compile("*");
  };
  std::string text_;
  std::vector<Segment> segments_;
};

}  // namespace vantile::manifest
