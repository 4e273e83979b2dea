// What the commands use of the running application besides their own states: the way back to
// the main thread and the file-system service's run-time grants. Kept in one place, since both
// belong to the shell.
#pragma once

#include <string>

#include "../shell/app.hpp"
#include "runtime.hpp"

namespace vantile::commands {

// Runs a task on the main thread later; callable from any thread. Once the application is gone
// the task is dropped.
[[nodiscard]] MainPoster main_thread_of(shell::AppHandle& app);

// Adds one exact file path to the grants of the file-system service, in the scope that service
// checks, as the path names it (a link there only for a file of its kind beside it). Throws
// with the service's own text when it refuses the path, or when the service is not set up.
void grant_file(shell::AppHandle& app, const std::string& path);
// The same for a file the program creates itself; any link already at that name is refused.
void grant_new_file(shell::AppHandle& app, const std::string& path);

}  // namespace vantile::commands
