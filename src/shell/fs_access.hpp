// Which paths the file-system service may touch: the local data folder, everything below it,
// and the paths granted while the program runs. Decided on the resolved path, so a symbolic
// link never leads out of the scope.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "../../manifest/scopes.hpp"

namespace vantile::shell {

// A shared state of the application (`app.state<FsAccess>()`): the file-system and dialog
// services and the program's grant commands use the same one. Thread-safe.
class FsAccess {
 public:
  FsAccess() = default;

  // Sets the data folder (created when missing) and the static patterns ("$APPLOCALDATA",
  // "$APPLOCALDATA/**"). Until then every path is refused. Throws std::runtime_error when the
  // folder cannot be created.
  void configure(const std::vector<manifest::PathPattern>& patterns, const std::string& data_dir);

  // The data folder with its links resolved.
  [[nodiscard]] std::string data_dir() const;

  // The absolute path to touch for a caller's `path`: relative to the data folder when
  // `base_dir` is "AppLocalData", else absolute. Links are resolved for the part that exists and
  // the rest is taken as text. Throws manifest::ScopeError "forbidden path: <path>" for a path
  // with a ".." component, a dangling link, a NUL byte, or a result outside the scope.
  [[nodiscard]] std::string resolve(std::string_view path,
                                    const std::optional<std::string>& base_dir) const;

  // Run-time grants, for this run only. `path` must be absolute without ".." components (else
  // ScopeError "forbidden path: <path>"); it is granted in its resolved form.
  void grant_file(std::string_view path);
  // As grant_file, for a file the program creates itself (a temporary sibling): refused with
  // "forbidden path: <path>" when a symbolic link is already there, since writing through it
  // would replace a file nobody granted.
  void grant_new_file(std::string_view path);
  void grant_directory(std::string_view path, bool recursive);

 private:
  std::string data_dir_;
  std::unique_ptr<manifest::FsScope> scope_;
};

// `path` with links resolved for the part that exists and the rest appended as text; nullopt
// when `path` is not absolute, has a ".." component or a NUL byte, or reaches a
// dangling link. Exposed for the tests.
[[nodiscard]] std::optional<std::string> resolve_existing(std::string_view path);

}  // namespace vantile::shell
