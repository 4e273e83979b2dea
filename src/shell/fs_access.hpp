// Which paths the file-system service may touch: the local data folder, everything below it,
// and the paths granted while the program runs. Decided on the resolved path, so a symbolic
// link never leads out of the scope.
#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <set>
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

  // Throws manifest::ScopeError "argumentos no válidos: baseDir desconocida: <base_dir>" for a
  // base other than "AppLocalData".
  static void check_base_dir(const std::optional<std::string>& base_dir);

  // Run-time grants, for this run only. `path` must be absolute without ".." components (else
  // ScopeError "forbidden path: <path>"); it is granted in its resolved form. This one is for a
  // path the user picked in a dialog.
  void grant_file(std::string_view path);
  // For a path that reached the program by another road (a drop, a launch, a remembered
  // project): the file as named. A link at its last component counts only when it leads to a
  // file of the same extension in the same folder, else "forbidden path: <path>"; a folder,
  // FIFO, socket or device there is refused with its kind ("es una tubería (FIFO)").
  void grant_named_file(std::string_view path);
  // For a file the program creates itself (a temporary sibling): any link already there is
  // refused with "forbidden path: <path>", since writing through it would replace a file nobody
  // granted; a folder, FIFO, socket or device with its kind.
  void grant_new_file(std::string_view path);
  void grant_directory(std::string_view path, bool recursive);

 private:
  // `resolved` comes from resolve_existing.
  [[nodiscard]] bool allows(const std::string& resolved) const;
  void add(std::set<std::string>& to, std::string_view path);

  bool configured_ = false;
  std::string data_dir_;
  std::vector<manifest::PathPattern> patterns_;
  std::map<std::string, std::vector<std::string>> folders_;
  mutable std::mutex mutex_;
  std::set<std::string> files_;
  std::set<std::string> dirs_;   // the folder and what is directly in it
  std::set<std::string> trees_;  // the folder and everything below it
};

// `path` with links resolved for the part that exists and the rest appended as text; nullopt
// when `path` is not absolute, has a ".." component or a NUL byte, or reaches a
// dangling link. Exposed for the tests.
[[nodiscard]] std::optional<std::string> resolve_existing(std::string_view path);

}  // namespace vantile::shell
