// The native host: assembles the application on the shell and runs it.
#pragma once

#include <string_view>

#include "../shell/app.hpp"

namespace vantile::host {

// The program's own commands. None is provided by this build yet: every key answers
// "not handled", which the bridge turns into "Command <key> not found".
bool dispatch_command(shell::AppHandle& app, const shell::Call& call, const shell::Reply& reply);

// Ends the program with exit code 0 when the window labelled exactly "main" is destroyed.
void on_main_window_destroyed(shell::AppHandle& app, std::string_view label,
                              shell::WindowEvent event);

// Registers, in order: the two shared states, the services, the command handler and the
// window-event listener.
[[nodiscard]] shell::AppBuilder assemble();

// The host's start: builds the context on the start-up thread, builds and runs the
// application, and ends the process with its exit code (0, or 101 when start-up fails).
[[noreturn]] void run(int argc, char** argv);

}  // namespace vantile::host
