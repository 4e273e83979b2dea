#include "fs_access.hpp"

#include <sys/stat.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <system_error>

#include "../../manifest/shared.hpp"

namespace vantile::shell {
namespace {

[[noreturn]] void forbidden(std::string_view path) {
  throw manifest::ScopeError(manifest::refusal("forbiddenPath", path));
}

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
  data_dir_ = *resolved;
  scope_ = std::make_unique<manifest::FsScope>(
      patterns, std::map<std::string, std::string>{{"APPLOCALDATA", data_dir_}});
}

std::string FsAccess::data_dir() const {
  return data_dir_;
}

std::string FsAccess::resolve(std::string_view path,
                              const std::optional<std::string>& base_dir) const {
  if (!scope_) forbidden(path);
  std::string full;
  if (base_dir) {
    if (*base_dir != "AppLocalData") {
      throw manifest::ScopeError("argumentos no válidos: baseDir desconocida: " + *base_dir);
    }
    if (!path.empty() && path.front() == '/') forbidden(path);
    full = data_dir_;
    if (!path.empty()) full += "/" + std::string(path);
  } else {
    full = std::string(path);
  }
  auto resolved = resolve_existing(full);
  if (!resolved || !scope_->allows(*resolved)) forbidden(path);
  return *resolved;
}

void FsAccess::grant_file(std::string_view path) {
  auto resolved = resolve_existing(path);
  if (!resolved || !scope_) forbidden(path);
  scope_->allow_file(*resolved);
}

void FsAccess::grant_new_file(std::string_view path) {
  std::string text(path);
  struct stat st {};
  if (text.find('\0') != std::string::npos ||
      (::lstat(text.c_str(), &st) == 0 && S_ISLNK(st.st_mode))) {
    forbidden(path);
  }
  grant_file(path);
}

void FsAccess::grant_directory(std::string_view path, bool recursive) {
  auto resolved = resolve_existing(path);
  if (!resolved || !scope_) forbidden(path);
  scope_->allow_directory(*resolved, recursive);
}

}  // namespace vantile::shell
