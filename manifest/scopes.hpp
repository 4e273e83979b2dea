// The scopes that limit the HTTP service, the URL opener and the file-system service.
#pragma once

#include <map>
#include <mutex>
#include <set>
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

  [[nodiscard]] bool allows(std::string_view url) const;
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

// Lexically normalises an absolute POSIX path: collapses "//", drops ".", resolves "..".
// Returns an empty string for a relative path or one holding a NUL byte.
[[nodiscard]] std::string normalize_path(std::string_view path);

// A path pattern such as "$APPLOCALDATA" or "$APPLOCALDATA/**": "$NAME" stands for a folder
// given when the scope is built and always matches literally; "**" is any number of segments;
// other segments are globs that never cross a "/".
class PathPattern {
 public:
  // Throws std::invalid_argument for a pattern that is not absolute or names no variable.
  static PathPattern compile(std::string_view pattern);
  [[nodiscard]] const std::string& text() const { return text_; }

 private:
  friend class FsScope;
  PathPattern() = default;  // only compile() makes one: the first segment is always the variable
  struct Segment {
    enum Kind { Variable, AnyDepth, Match } kind;
    std::string variable;
    Glob glob = Glob::compile("*");
  };
  std::string text_;
  std::vector<Segment> segments_;
};

// The file-system scope: the static patterns plus the paths granted while the program runs.
// Thread-safe; grants only ever grow.
class FsScope {
 public:
  FsScope(std::vector<PathPattern> patterns, const std::map<std::string, std::string>& variables);

  [[nodiscard]] bool allows(std::string_view path) const;
  // The normalised path when allowed; otherwise throws ScopeError "forbidden path: <path>".
  [[nodiscard]] std::string check(std::string_view path) const;

  void allow_file(std::string_view path);
  void allow_directory(std::string_view path, bool recursive);

 private:
  [[nodiscard]] bool matches_pattern(const PathPattern& p,
                                     const std::vector<std::string>& segs) const;
  std::vector<PathPattern> patterns_;
  std::map<std::string, std::vector<std::string>> variables_;
  mutable std::mutex mutex_;
  std::set<std::string> files_;
  std::set<std::string> dirs_;
  std::set<std::string> trees_;
};

}  // namespace vantile::manifest
