#include "host.hpp"
#include "states.hpp"

namespace vantile::host {

bool dispatch_command(shell::AppHandle& /*app*/, const shell::Call& /*call*/,
                      const shell::Reply& /*reply*/) {
  return false;
}

void on_main_window_destroyed(shell::AppHandle& app, std::string_view label,
                              shell::WindowEvent event) {
  if (event != shell::WindowEvent::Destroyed || label != "main") return;
  app.exit(0);
}

shell::AppBuilder assemble() {
  shell::AppBuilder builder;
  builder.manage(std::make_shared<OauthState>());
  builder.manage(std::make_shared<PendingOpen>());
  // The shell services (URL opener, dialogs, file system, HTTP, key-value store) register here,
  // then the command handler, then deep link, updater, process control and single instance.
  builder.invoke_handler(&dispatch_command);
  builder.on_window_event(&on_main_window_destroyed);
  return builder;
}

}  // namespace vantile::host
