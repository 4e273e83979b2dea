// The native host: assembles the application on the shell and runs it.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "../shell/app.hpp"
#include "../shell/services.hpp"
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

// What the services are built on: the desktop's opener and dialogs, and where the data folder
// and the single-instance socket are (tests put them in temporary folders).
struct Platform {
  std::shared_ptr<shell::UrlOpener> opener;
  std::shared_ptr<shell::Dialogs> dialogs;
  std::string data_dir = shell::default_data_dir();
  std::string instance_socket = shell::default_instance_socket();
  shell::HttpSettings http;
  // The updater's key when not empty; otherwise the compiled one.
  std::string update_pubkey;
  // Ends a later launch once it has handed over.
  std::function<void(int)> exit_process;
};

// The updater's compiled settings for the running version.
[[nodiscard]] shell::UpdaterSettings updater_settings(const Platform& platform);

// Registers on `builder`, in order: the two shared states, the services, the command handler
// (between the services of the page and those of the process), the setup hook with `args` and
// the window-event listener. Any builder with AppBuilder's registration calls will do.
template <class Builder>
Builder& assemble(Builder& builder, Args args, const Platform& platform = {}) {
  builder.manage(std::make_shared<OauthState>());
  builder.manage(std::make_shared<PendingOpen>());
  builder.service(std::make_unique<shell::OpenerService>(platform.opener));
  builder.service(std::make_unique<shell::DialogService>(platform.dialogs, platform.data_dir));
  builder.service(std::make_unique<shell::FsService>(platform.data_dir));
  builder.service(std::make_unique<shell::HttpService>(platform.http));
  builder.service(std::make_unique<shell::StoreService>(platform.data_dir));
  builder.invoke_handler(&dispatch_command);
  builder.service(std::make_unique<shell::DeepLinkService>());
  builder.service(std::make_unique<shell::UpdaterService>(updater_settings(platform)));
  builder.service(std::make_unique<shell::ProcessService>(shell::exec_restarter(args)));
  builder.service(std::make_unique<shell::SingleInstanceService>(
      [](shell::AppHandle& app, const shell::LaunchRequest& launch) {
        on_second_instance(app, launch.args, launch.cwd);
      },
      args, platform.instance_socket, platform.exit_process));
  builder.setup(
      [args = std::move(args)](shell::AppHandle& app) { open_project_from_args(app, args); });
  builder.on_window_event(&on_main_window_destroyed);
  return builder;
}

[[nodiscard]] inline shell::AppBuilder assemble(Args args, const Platform& platform = {}) {
  shell::AppBuilder builder;
  assemble(builder, std::move(args), platform);
  return builder;
}

// The host's start: builds the context on the start-up thread, builds and runs the
// application, and ends the process with its exit code (0, or 101 when start-up fails).
[[noreturn]] void run(int argc, char** argv);

}  // namespace vantile::host
