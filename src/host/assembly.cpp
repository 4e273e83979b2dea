/*
 * Binds the host's hooks to the command and hand-over code, supplying what those need from the
 * process: the command environment, the working directory and the updater's settings.
 */
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "../../manifest/config.hpp"
#include "../commands/dispatch.hpp"
#include "../handover/handover.hpp"
#include "host.hpp"

namespace vantile::host {
namespace {

// This process's working directory, or "" when it cannot be read.
std::string current_directory() {
  // Doubles the buffer only on ERANGE, meaning the path did not fit; the eighth and last try has
  // 4096 * 2^7 = 524288 bytes.
  std::vector<char> buffer(4096);
  for (int attempt = 0; attempt < 8; ++attempt) {
    if (::getcwd(buffer.data(), buffer.size()) != nullptr) return buffer.data();
    if (errno != ERANGE) return {};
    buffer.resize(buffer.size() * 2);
  }
  return {};
}

}  // namespace

bool dispatch_command(shell::AppHandle& app, const shell::Call& call, const shell::Reply& reply) {
  // Built on the first call and kept, so later commands share one credential store and one pool.
  static const commands::CommandEnv env = commands::default_env();
  return commands::dispatch_command(app, call, reply, env);
}

void open_project_from_args(shell::AppHandle& app, const Args& args) {
  // When the directory comes back empty, a relative project path is handed over unresolved.
  handover::open_project_from_args(app, args, current_directory());
}

void on_second_instance(shell::AppHandle& app, const Args& args, const std::string& cwd) {
  handover::on_second_instance(app, args, cwd);
}

shell::UpdaterSettings updater_settings(const Platform& platform) {
  shell::UpdaterSettings s;
  s.endpoint = manifest::update_endpoint();
  s.pubkey = platform.update_pubkey.empty() ? manifest::update_pubkey() : platform.update_pubkey;
  s.current_version = std::string(manifest::kVersion);
  s.http = platform.http;
  return s;
}

void on_main_window_destroyed(shell::AppHandle& app, std::string_view label,
                              shell::WindowEvent event) {
  // Destroying a window with another label leaves the program running.
  if (event != shell::WindowEvent::Destroyed || label != "main") return;
  app.exit(0);
}

}  // namespace vantile::host
