// The HTTP, opener and file-system scopes against inputs that parsers and globs get wrong,
// each asked through the gate its service uses.
#include <gtest/gtest.h>

#include "authority.hpp"

#include "fs_access.hpp"
#include "permissions.hpp"
#include "scopes.hpp"
#include "test_support.hpp"

using namespace vantile::manifest;
using vantile::shell::FsAccess;
using vantile::support::TempDir;

namespace {

using vantile::support::authority;

// Puts hostile and ordinary URLs and paths to the gates and compares each verdict with a table.
// The HTTP scope is built from the decision the authority gives for a fetch by the main window,
// the opener scope comes from the authority directly, and file paths go through an `FsAccess`
// configured with the authority's patterns. `passes` turns a gate's throw into a yes or no for the
// tables, while separate tests pin the refusal texts. The last tests skip the gates and work on
// the pattern classes themselves.
UrlScope http_scope() {
  Decision d = authority().check("plugin:http|fetch", Caller{"main", true});
  EXPECT_EQ(d.kind, Decision::Service);
  return Authority::url_scope(d);
}

// One URL and the verdict expected for it, used by both the HTTP and the opener tables.
struct UrlCase {
  const char* url;
  bool allowed;
};

// Whether the gate lets `url` through: the check's refusal is the answer no.
template <class Check>
bool passes(Check check) {
  // Only `ScopeError` counts as a refusal. Another exception escapes and fails the test, so a
  // parser error of a different type can't pass for a correct "no".
  try {
    (void)check();
    return true;
  } catch (const ScopeError&) {
    return false;
  }
}

// Carries the parameter type for `TEST_P`. The plain `TEST` of the same name further down doesn't
// use this class; googletest lists the table's runs under "Cases/HttpScope", apart from it.
class HttpScope : public testing::TestWithParam<UrlCase> {};

TEST_P(HttpScope, AllowsOnlyTheSixHttpsHosts) {
  UrlScope scope = http_scope();
  EXPECT_EQ(passes([&] { return scope.check_http(GetParam().url); }), GetParam().allowed)
      << GetParam().url;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HttpScope,
    testing::Values(UrlCase{"https://itunes.apple.com/search?term=a&media=music", true},
                    UrlCase{"https://ITUNES.Apple.com/search", true},      // host case
                    UrlCase{"https://itunes.apple.com:443/search", true},  // default port
                    UrlCase{"https://is1-ssl.mzstatic.com/image/thumb/a.jpg", true},
                    UrlCase{"https://a.b.mzstatic.com/x", true},  // any depth of subdomain
                    UrlCase{"https://api.deezer.com/search?q=x", true},
                    UrlCase{"https://e-cdns-images.dzcdn.net/images/cover/1.jpg", true},
                    UrlCase{"https://www.googleapis.com/drive/v3/files", true},
                    UrlCase{"https://oauth2.googleapis.com/token", true},
                    UrlCase{"https://itunes.apple.com", true},         // empty path is "/"
                    UrlCase{"http://itunes.apple.com/search", false},  // other scheme
                    UrlCase{"ftp://itunes.apple.com/", false},
                    UrlCase{"https://itunes.apple.com:8443/search", false},  // other port
                    UrlCase{"https://itunes.apple.com:abc/", false},
                    UrlCase{"https://mzstatic.com/x", false},      // the bare domain
                    UrlCase{"https://evilmzstatic.com/x", false},  // subdomain boundary
                    UrlCase{"https://mzstatic.com.evil.net/x", false},
                    UrlCase{"https://itunes.apple.com.evil.net/", false},
                    UrlCase{"https://itunes.apple.com@evil.net/", false},  // user-info tricks
                    UrlCase{"https://user:pw@itunes.apple.com/", false},
                    UrlCase{"https://evil.net#@itunes.apple.com/", false},
                    UrlCase{"https://evil.net?@itunes.apple.com/", false},
                    UrlCase{"https://itunes.apple.com\\@evil.net/", false},   // backslash
                    UrlCase{"https://itunes.apple.com%2F@evil.net/", false},  // encoded separator
                    UrlCase{"https://%69tunes.apple.com/", false},            // encoded host
                    UrlCase{"https://itunes.apple.com./", false},             // trailing dot
                    UrlCase{"https://itunes.apple.com /", false},             // whitespace
                    UrlCase{"https:itunes.apple.com/", false},                // no authority
                    UrlCase{"//itunes.apple.com/", false},
                    UrlCase{"https://drive.google.com/", false}, UrlCase{"", false}));

TEST(HttpScope, RefusalNamesTheUrlAndAllowedUrlsAreSentNormalised) {
  UrlScope scope = http_scope();
  try {
    (void)scope.check_http("http://api.deezer.com/search");
    FAIL() << "a plain-HTTP request was allowed";
  } catch (const ScopeError& e) {
    EXPECT_STREQ(e.what(), "url not allowed on the configured scope: http://api.deezer.com/search");
  }
  // The check returns the parsed URL: scheme and host come out in lower case and the default port
  // 443 is dropped, while path, query and fragment stay as given.
  EXPECT_EQ(scope.check_http("HTTPS://API.deezer.com:443/search?q=a#f").serialize(),
            "https://api.deezer.com/search?q=a#f");
}

class OpenerScope : public testing::TestWithParam<UrlCase> {};

// Unlike the HTTP scope, this one goes by the kind of link and not by a list of hosts: plain http
// to localhost on port 8080 passes.
TEST_P(OpenerScope, OpensWebAndMailLinksOnly) {
  UrlScope scope = authority().opener_scope();
  EXPECT_EQ(passes([&] { return scope.check_open(GetParam().url); }), GetParam().allowed)
      << GetParam().url;
}

// The two refused mailto links carry a query field that names a local file to attach. One is
// spelled "attach" and the other "Attachment" with a capital and an encoded slash, so neither
// spelling nor encoding may let it through.
INSTANTIATE_TEST_SUITE_P(Cases, OpenerScope,
                         testing::Values(UrlCase{"https://accounts.google.com/o/oauth2", true},
                                         UrlCase{"http://localhost:8080/x", true},
                                         UrlCase{"mailto:hola@vantile.app", true},
                                         UrlCase{"tel:+34600000000", true},
                                         UrlCase{"mailto:a@b.c?attach=/etc/passwd", false},
                                         UrlCase{"mailto:a@b.c?Attachment=%2Fhome", false},
                                         UrlCase{"file:///etc/passwd", false},
                                         UrlCase{"javascript:alert(1)", false},
                                         UrlCase{"vantile://localhost/index.html", false},
                                         UrlCase{"smb://server/share", false}));

TEST(OpenerScope, RefusalMessageBeginsAsTheServiceStates) {
  try {
    (void)authority().opener_scope().check_open("file:///etc/passwd");
    FAIL();
  } catch (const ScopeError& e) {
    EXPECT_STREQ(e.what(), "Not allowed to open url file:///etc/passwd");
  }
}

// A path and its expected verdict. Paths that start with "/" are moved under the test's temporary
// root before they are asked.
struct PathCase {
  const char* path;
  bool allowed;
};

class FsScopeCases : public testing::TestWithParam<PathCase> {};

// The data folder and the grants under a fresh folder standing for "/".
struct FsGate {
  // Declared before `access`, so the folder is made first and removed last.
  TempDir root;
  FsAccess access;
  explicit FsGate(const std::string& data_dir) {
    // Plain concatenation adds no separator, so `data_dir` must start with "/": "/data" gives
    // "<root>/data".
    access.configure(authority().fs_patterns(), root.path() + data_dir);
  }
  [[nodiscard]] bool allows(const std::string& path) const {
    // The resolved path is thrown away; only whether `resolve` throws matters here.
    return passes([&] { return access.resolve(path, std::nullopt); });
  }
};

TEST_P(FsScopeCases, LocalDataFolderAndGrantsOnly) {
  // Each case builds its own gate, so grants can't leak from one case into another.
  FsGate fs("/home/ana/.local/share/com.vantile.app");
  const std::string& r = fs.root.path();
  fs.access.grant_file(r + "/home/ana/Música/single.vantile");
  // The flag chooses the depth: with false, "Exportes/a.png" is allowed but "Exportes/sub/a.png"
  // is not; with true, as for the next folder, "disco/a/b/c.png" is allowed as well.
  fs.access.grant_directory(r + "/home/ana/Exportes", false);
  fs.access.grant_directory(r + "/media/disco", true);
  std::string path = GetParam().path;
  // Relative and empty paths are left alone. With the root put in front they would become absolute
  // and no longer test what the table says.
  if (path.starts_with("/")) path = r + path;
  EXPECT_EQ(fs.allows(path), GetParam().allowed) << GetParam().path;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FsScopeCases,
    testing::Values(
        PathCase{"/home/ana/.local/share/com.vantile.app", true},  // the folder itself
        PathCase{"/home/ana/.local/share/com.vantile.app/", true},
        PathCase{"/home/ana/.local/share/com.vantile.app/projects/a/document.json", true},
        PathCase{"/home/ana/.local/share/com.vantile.app/./x", true},
        PathCase{"/home/ana/.local/share/com.vantile.app/../secrets", false},  // ".." escapes
        PathCase{"/home/ana/.local/share/com.vantile.app/projects/../../x", false},
        // ".." is refused even where it would land inside: the gate never collapses text.
        PathCase{"/home/ana/.local/share/com.vantile.app/projects/../x", false},
        PathCase{"/home/ana/.local/share/com.vantile.app.evil/x", false},  // sibling prefix
        PathCase{"/home/ana/.local/share/com.vantile.ap", false},
        PathCase{"/home/ana/.local/share/com.vantile.app/..%2F..%2Fx", true},    // a literal name
        PathCase{"home/ana/.local/share/com.vantile.app/x", false},              // relative
        PathCase{"", false}, PathCase{"/home/ana/Música/single.vantile", true},  // a granted file
        PathCase{"/home/ana/Música//single.vantile", true},
        PathCase{"/home/ana/Música/single.vantile.tmp", false},  // only what was granted
        PathCase{"/home/ana/Música/otra.vantile", false},
        PathCase{"/home/ana/Exportes/a.png", true},  // a folder, one level
        PathCase{"/home/ana/Exportes/sub/a.png", false},
        PathCase{"/media/disco/a/b/c.png", true},  // a folder, recursive
        PathCase{"/media/disco/../etc/passwd", false}, PathCase{"/etc/passwd", false}));

TEST(FsScope, DataFolderWithGlobCharactersMatchesLiterally) {
  FsGate fs("/home/a*b/data");
  // The "*" belongs to the folder's real name and must match only itself. Were it read as a
  // wildcard, the "aXb" path on the next line would be allowed too.
  EXPECT_TRUE(fs.allows(fs.root / "home/a*b/data/x"));
  EXPECT_FALSE(fs.allows(fs.root / "home/aXb/data/x"));
}

TEST(FsScope, RefusalNamesThePathAsGiven) {
  FsGate fs("/data");
  // By its text this path leads to "data/b", inside the folder, but the ".." alone gets it
  // refused. The message must repeat the path with the ".." still in it.
  const std::string inside = fs.root / "data/a/../b";
  try {
    (void)fs.access.resolve(inside, std::nullopt);
    FAIL();
  } catch (const ScopeError& e) {
    EXPECT_EQ(e.what(), "forbidden path: " + inside);
  }
}

TEST(FsScope, PatternsNeverMatchUnresolvedText) {
  // The variable stands for the segments in `folders`, here just "data", and "**" takes the rest,
  // so "data", "a", "b" matches.
  PathPattern tree = PathPattern::compile("$APPLOCALDATA/**");
  const std::map<std::string, std::vector<std::string>> folders{{"APPLOCALDATA", {"data"}}};
  EXPECT_TRUE(tree.matches({"data", "a", "b"}, folders));
  EXPECT_FALSE(tree.matches({"data", "a", "..", "b"}, folders));
  // The matcher refuses "." and empty segments outright, though the gate above accepts "/./x" and
  // a doubled slash. Code that calls `matches` directly must pass segments already cleared of
  // them.
  EXPECT_FALSE(tree.matches({"data", ".", "b"}, folders));
  EXPECT_FALSE(tree.matches({"data", "", "b"}, folders));
  EXPECT_FALSE(tree.matches({"other", "b"}, folders));
}

TEST(Patterns, BadPatternsFailToCompile) {
  // Each pattern breaks one rule: a URL without a scheme, a "*" within a host label, a relative
  // path, a ".." segment, an empty glob, and a glob ending in a backslash with nothing after it to
  // escape.
  EXPECT_THROW((void)UrlPattern::compile("itunes.apple.com"), std::invalid_argument);
  EXPECT_THROW((void)UrlPattern::compile("https://ev*il.com/*"), std::invalid_argument);
  EXPECT_THROW((void)PathPattern::compile("relative/**"), std::invalid_argument);
  EXPECT_THROW((void)PathPattern::compile("$APPLOCALDATA/../**"), std::invalid_argument);
  EXPECT_THROW((void)Glob::compile(""), std::invalid_argument);
  EXPECT_THROW((void)Glob::compile("main\\"), std::invalid_argument);
}

}  // namespace
