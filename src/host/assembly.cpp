#include "host.hpp"

namespace vantile::host {

bool dispatch_command(shell::AppHandle& /*app*/, const shell::Call& /*call*/,
                      const shell::Reply& /*reply*/) {
  return false;
}

void open_project_from_args(shell::AppHandle& /*app*/, const Args& /*args*/) {
  // Only receives them for now: handing a project file over to the page is not built yet.
}

void on_main_window_destroyed(shell::AppHandle& app, std::string_view label,
                              shell::WindowEvent event) {
  if (event != shell::WindowEvent::Destroyed || label != "main") return;
  app.exit(0);
}

}  // namespace vantile::host
