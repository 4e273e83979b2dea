/*
 * Turns a caller's path into the absolute path to touch, with links resolved, and refuses it when
 * it falls outside the patterns and the granted sets. Requests go through resolve, which hands the
 * path to resolve_existing and then asks allows; grants end in add, which stores the same resolved
 * form, so both sides compare like text. Until configure has run, requests and grants alike end in
 * a ScopeError. mutex_ guards the shared state and is held for lookups and inserts, not while the
 * disk is consulted.
 */
#include "fs_access.hpp"

#include <sys/stat.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "../../manifest/shared.hpp"
#include "regular_file.hpp"

namespace vantile::shell {
namespace {

[[noreturn]] void forbidden(std::string_view path) {
  throw manifest::ScopeError(manifest::refusal("forbiddenPath", path));
}

// Empty pieces are dropped, so "/a//b/" gives "a" and "b", and "/" or "" gives an empty list.
std::vector<std::string> components(std::string_view path) {
  std::vector<std::string> out;
  std::size_t i = 0;
  while (i <= path.size()) {
    std::size_t j = path.find('/', i);
    if (j == std::string_view::npos) j = path.size();
    if (j > i) out.emplace_back(path.substr(i, j - i));
    i = j + 1;
  }
  return out;
}

// `path` without "." and empty components: the name that open() would look up.
std::string lexical(std::string_view path) {
  // A ".." would stay in the result, so callers run resolve_existing first, which refuses it.
  // Losing a trailing slash matters too: lstat on "/a/link/" would follow the link instead of
  // seeing it.
  std::string out;
  for (const auto& p : components(path)) {
    if (p != ".") out += "/" + p;
  }
  return out.empty() ? "/" : out;
}

std::string parent_of(const std::string& path) {
  std::size_t slash = path.rfind('/');
  return slash == 0 || slash == std::string::npos ? "/" : path.substr(0, slash);
}

std::string lower_ascii(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

bool is_link(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// A link named "x.png" stands for the file the user meant only when it leads to another
// "….png" beside it; anywhere else, or to a file of another kind, it grants nothing.
bool link_stays_alike(const std::string& link, const std::string& target) {
  std::string name = link.substr(link.rfind('/') + 1);
  std::size_t dot = name.rfind('.');
  if (dot == std::string::npos) return false;
  // ASCII case is ignored: a link "x.PNG" may lead to "y.png". A target named just ".png" fails
  // the size test below, having nothing before the ending.
  std::string ending = lower_ascii(name.substr(dot));
  std::string target_name = lower_ascii(target.substr(target.rfind('/') + 1));
  if (target_name.size() <= ending.size() ||
      target_name.compare(target_name.size() - ending.size(), ending.size(), ending) != 0) {
    return false;
  }
  // The target is already resolved, so the link's folder must be too; else a link reached through
  // a linked folder would seem to lead out of it.
  auto folder = resolve_existing(parent_of(link));
  return folder && *folder == parent_of(target);
}

std::optional<std::string> real(const std::string& path) {
  char buffer[PATH_MAX];
  if (::realpath(path.c_str(), buffer) == nullptr) return std::nullopt;
  return std::string(buffer);
}

}  // namespace

std::optional<std::string> resolve_existing(std::string_view path) {
  if (path.empty() || path.front() != '/' || path.find('\0') != std::string_view::npos) {
    return std::nullopt;
  }
  std::vector<std::string> parts;
  for (auto& p : components(path)) {
    if (p == "..") return std::nullopt;
    if (p != ".") parts.push_back(std::move(p));
  }
  // The longest prefix that exists is resolved; what is missing after it is plain text.
  for (std::size_t keep = parts.size() + 1; keep-- > 0;) {
    // With "/data" a link to the empty folder "/mnt/d", "/data/new/a.txt" fails at three and two
    // components, resolves at one, and becomes "/mnt/d/new/a.txt".
    std::string prefix;
    for (std::size_t i = 0; i < keep; ++i) prefix += "/" + parts[i];
    if (prefix.empty()) prefix = "/";
    auto resolved = real(prefix);
    if (!resolved) {
      // A link whose target is missing would be followed by a write: never take it as text.
      struct stat st {};
      if (keep > 0 && ::lstat(prefix.c_str(), &st) == 0) return std::nullopt;
      continue;
    }
    // The root becomes empty text here, since each missing part brings its own slash and "/" would
    // give "//a".
    std::string out = *resolved == "/" ? std::string() : *resolved;
    for (std::size_t i = keep; i < parts.size(); ++i) out += "/" + parts[i];
    return out.empty() ? std::string("/") : out;
  }
  return std::nullopt;
}

void FsAccess::configure(const std::vector<manifest::PathPattern>& patterns,
                         const std::string& data_dir) {
  std::error_code ec;
  std::filesystem::create_directories(data_dir, ec);
  auto resolved = resolve_existing(data_dir);
  if (ec || !resolved) {
    throw std::runtime_error("no se pudo crear la carpeta de datos " + data_dir +
                             (ec ? ": " + ec.message() : std::string()));
  }
  // Taken only after the disk work has succeeded, so a throw above leaves the earlier
  // configuration as it was. Grants already made are kept.
  std::lock_guard lock(mutex_);
  data_dir_ = *resolved;
  patterns_ = patterns;
  // Built from the resolved folder, because allows matches the patterns against resolved paths.
  folders_ = {{"APPLOCALDATA", components(data_dir_)}};
  configured_ = true;
}

std::string FsAccess::data_dir() const {
  std::lock_guard lock(mutex_);
  return data_dir_;
}

bool FsAccess::allows(const std::string& resolved) const {
  std::vector<std::string> segments = components(resolved);
  std::lock_guard lock(mutex_);
  if (!configured_) return false;
  for (const auto& p : patterns_) {
    if (p.matches(segments, folders_)) return true;
  }
  if (files_.count(resolved) != 0 || dirs_.count(resolved) != 0 || trees_.count(resolved) != 0) {
    return true;
  }
  auto below = [&resolved](const std::string& dir) {
    if (dir == "/") return resolved.size() > 1;
    // The character after the prefix must be a slash: "/a/b/c" is below "/a/b", "/a/bc" is not.
    return resolved.size() > dir.size() && resolved.compare(0, dir.size(), dir) == 0 &&
           resolved[dir.size()] == '/';
  };
  for (const auto& d : dirs_) {
    // For the folder "/a", "/a/b" has no further slash and passes, while "/a/b/c" has one and
    // needs a pattern or another grant.
    if (below(d) && resolved.find('/', d.size() + 1) == std::string::npos) return true;
  }
  for (const auto& d : trees_) {
    if (below(d)) return true;
  }
  return false;
}

void FsAccess::check_base_dir(const std::optional<std::string>& base_dir) {
  if (base_dir && *base_dir != "AppLocalData") {
    throw manifest::ScopeError("argumentos no válidos: baseDir desconocida: " + *base_dir);
  }
}

std::string FsAccess::resolve(std::string_view path,
                              const std::optional<std::string>& base_dir) const {
  std::string full;
  check_base_dir(base_dir);
  if (base_dir) {
    if (!path.empty() && path.front() == '/') forbidden(path);
    full = data_dir();
    // Empty until configure has run; without this test "x" would turn into "/x".
    if (full.empty()) forbidden(path);
    if (!path.empty()) full += "/" + std::string(path);
  } else {
    full = std::string(path);
  }
  auto resolved = resolve_existing(full);
  if (!resolved || !allows(*resolved)) forbidden(path);
  return *resolved;
}

void FsAccess::add(std::set<std::string>& to, std::string_view path) {
  auto resolved = resolve_existing(path);
  std::lock_guard lock(mutex_);
  if (!resolved || !configured_) forbidden(path);
  to.insert(*resolved);
}

void FsAccess::grant_file(std::string_view path) {
  add(files_, path);
}

void FsAccess::grant_named_file(std::string_view path) {
  auto resolved = resolve_existing(path);
  if (!resolved) forbidden(path);
  // The link test needs the name as given, since *resolved no longer shows the link.
  std::string named = lexical(path);
  if (is_link(named) && !link_stays_alike(named, *resolved)) forbidden(path);
  if (std::string reason = kind_refusal(*resolved); !reason.empty()) {
    throw manifest::ScopeError(reason);
  }
  add(files_, *resolved);
}

void FsAccess::grant_new_file(std::string_view path) {
  auto resolved = resolve_existing(path);
  if (!resolved || is_link(lexical(path))) forbidden(path);
  if (std::string reason = kind_refusal(*resolved); !reason.empty()) {
    throw manifest::ScopeError(reason);
  }
  add(files_, *resolved);
}

void FsAccess::grant_directory(std::string_view path, bool recursive) {
  add(recursive ? trees_ : dirs_, path);
}

}  // namespace vantile::shell
