/*
 * Connects the commands to the shell: hands out a poster for the main thread and forwards file
 * grants to the application's FsAccess state.
 */
#include "app_access.hpp"

#include <stdexcept>

#include "../shell/fs_access.hpp"

namespace vantile::commands {

MainPoster main_thread_of(shell::AppHandle& app) {
  // Captures the main-thread object, not `app`, so the poster never goes back to the handle.
  return [main = app.main_thread()](std::function<void()> task) { main->post(std::move(task)); };
}

namespace {

shell::FsAccess& access_of(shell::AppHandle& app) {
  if (!app.has_state<shell::FsAccess>()) {
    throw std::runtime_error("el sistema de archivos no está disponible");
  }
  return app.state<shell::FsAccess>();
}

}  // namespace

void grant_file(shell::AppHandle& app, const std::string& path) {
  access_of(app).grant_named_file(path);
}

void grant_new_file(shell::AppHandle& app, const std::string& path) {
  access_of(app).grant_new_file(path);
}

}  // namespace vantile::commands
