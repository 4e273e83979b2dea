#include "app_access.hpp"

namespace vantile::commands {

shell::MainThreadPoster main_thread_of(shell::AppHandle& app) {
  return app.main_thread_poster();
}

void grant_file(shell::AppHandle& app, const std::string& path) {
  app.fs_scope().allow_file(path);
}

}  // namespace vantile::commands
