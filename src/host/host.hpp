// The native host: assembles the application on the shell and runs it.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "../shell/app.hpp"
#include "states.hpp"

namespace vantile::host {

// The process's own command-line arguments, program path first, as the system gave them.
using Args = std::vector<std::string>;

// The program's own ten commands on the desktop's keyring; any other key is left unanswered,
// which the bridge turns into "Command <key> not found".
bool dispatch_command(shell::AppHandle& app, const shell::Call& call, const shell::Reply& reply);

// The setup hook, run once the window exists, with the process's own arguments: hands the first
// project file among them over to the page. Always succeeds, so start-up goes on whatever the
// arguments are.
void open_project_from_args(shell::AppHandle& app, const Args& args);

// The single-instance service's callback: a later launch's arguments (program path first) and
// working directory, delivered on the main thread.
void on_second_instance(shell::AppHandle& app, const Args& args, const std::string& cwd);
using SecondInstanceCallback =
    std::function<void(shell::AppHandle&, const Args&, const std::string&)>;

// Ends the program with exit code 0 when the window labelled exactly "main" is destroyed.
void on_main_window_destroyed(shell::AppHandle& app, std::string_view label,
                              shell::WindowEvent event);

// Registers on `builder`, in order: the two shared states, the services, the command handler
// (between the services of the page and those of the process), the setup hook with `args` and
// the window-event listener. Any builder with AppBuilder's registration calls will do.
template <class Builder>
Builder& assemble(Builder& builder, Args args) {
  builder.manage(std::make_shared<OauthState>());
  builder.manage(std::make_shared<PendingOpen>());
  // The URL opener, dialogs, file system, HTTP and key-value store services register here.
  builder.invoke_handler(&dispatch_command);
  // Then deep link, updater, process control and single instance, whose callback for a later
  // launch is on_second_instance.
  builder.setup(
      [args = std::move(args)](shell::AppHandle& app) { open_project_from_args(app, args); });
  builder.on_window_event(&on_main_window_destroyed);
  return builder;
}

[[nodiscard]] inline shell::AppBuilder assemble(Args args) {
  shell::AppBuilder builder;
  assemble(builder, std::move(args));
  return builder;
}

// The host's start: builds the context on the start-up thread, builds and runs the
// application, and ends the process with its exit code (0, or 101 when start-up fails).
[[noreturn]] void run(int argc, char** argv);

}  // namespace vantile::host
