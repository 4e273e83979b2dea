#include "host.hpp"

#include "../../manifest/config.hpp"

namespace vantile::host {

bool dispatch_command(shell::AppHandle& /*app*/, const shell::Call& /*call*/,
                      const shell::Reply& /*reply*/) {
  return false;
}

void open_project_from_args(shell::AppHandle& /*app*/, const Args& /*args*/) {
  // Only receives them for now: handing a project file over to the page is not built yet.
}

void on_second_launch(shell::AppHandle& /*app*/, const shell::LaunchRequest& /*request*/) {
  // Only receives them for now: the hand-over of a project file is built with the commands.
}

shell::UpdaterSettings updater_settings(const Platform& platform) {
  shell::UpdaterSettings s;
  s.endpoint = manifest::update_endpoint();
  s.pubkey = manifest::update_pubkey();
  s.current_version = std::string(manifest::kVersion);
  s.http = platform.http;
  return s;
}

void on_main_window_destroyed(shell::AppHandle& app, std::string_view label,
                              shell::WindowEvent event) {
  if (event != shell::WindowEvent::Destroyed || label != "main") return;
  app.exit(0);
}

}  // namespace vantile::host
