#include "app_access.hpp"

#include <stdexcept>

#include "../shell/fs_access.hpp"

namespace vantile::commands {

MainPoster main_thread_of(shell::AppHandle& app) {
  return [main = app.main_thread()](std::function<void()> task) { main->post(std::move(task)); };
}

void grant_file(shell::AppHandle& app, const std::string& path) {
  if (!app.has_state<shell::FsAccess>()) {
    throw std::runtime_error("el sistema de archivos no está disponible");
  }
  app.state<shell::FsAccess>().grant_file(path);
}

}  // namespace vantile::commands
