// What the commands use of the running application besides its shared states: the way back to
// the main thread and the file-system service's run-time grants. Kept in one place, since both
// belong to the shell.
#pragma once

#include <string>

#include "../shell/app.hpp"

namespace vantile::commands {

// Runs a task on the main thread later; callable from any thread.
[[nodiscard]] shell::MainThreadPoster main_thread_of(shell::AppHandle& app);

// Adds one exact file path to the file-system service's grants. Throws with the service's own
// text when it refuses the path.
void grant_file(shell::AppHandle& app, const std::string& path);

}  // namespace vantile::commands
