// Project files named on the command line, at start or by a later launch: the path waits in
// PendingOpen until the page takes it with take_pending_open.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "../base/guarded.hpp"
#include "../shell/app.hpp"

namespace vantile::handover {

inline constexpr std::string_view kProjectOpenRequested = "project-open-requested";
inline constexpr std::string_view kProjectExtension = "vantile";

// The project path handed over and not yet taken. A newer path replaces an older one. A holder
// that fails under the lock breaks it for good: nothing is stored any more and every take
// answers nothing.
struct PendingOpen {
  base::Guarded<std::optional<std::string>> slot;
};

// True when the extension of the path's file name (after its last "."; none for a name without
// one or whose only "." leads), with ASCII letters lower-cased, is one of `extensions`. "/" and
// "\" both separate components; trailing separators and "." components are skipped.
[[nodiscard]] bool has_extension(std::string_view path,
                                 std::span<const std::string_view> extensions);

// The first argument after the program path that names a project file, or nothing. Arguments
// that are not valid UTF-8 are skipped.
[[nodiscard]] std::optional<std::string> find_project_arg(const std::vector<std::string>& args);

// Stores `path` as pending (unless the lock is broken), then tells the page and asks for the
// window "main" to be focused. A path that does not name a project file is dropped unseen.
void open_project(shell::AppHandle& app, const std::string& path);

// The setup hook's work: hands over the first project argument of this process. A relative
// path is taken against this process's working directory, `cwd`.
void open_project_from_args(shell::AppHandle& app, const std::vector<std::string>& args,
                            std::string_view cwd);

// A later launch handed over its arguments (program path first) and its working directory.
// Called on the main thread. A relative project path is resolved against `cwd`; without a
// project argument nothing happens.
void on_second_instance(shell::AppHandle& app, const std::vector<std::string>& args,
                        std::string_view cwd);

// The command: the pending path, emptying the slot, or nothing (also while the lock is broken).
[[nodiscard]] std::optional<std::string> take_pending_open(PendingOpen& pending);

// `path` as the user meant it: an absolute path unchanged, a relative one joined to `cwd`
// (unchanged when `cwd` is empty or relative itself).
[[nodiscard]] std::string resolve_against(std::string_view path, std::string_view cwd);

}  // namespace vantile::handover
