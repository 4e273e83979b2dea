// The program's own ten commands: recognised by name, arguments taken out of the call, run at
// once on the main thread or on the task runtime, and answered exactly once.
#pragma once

#include <array>
#include <memory>
#include <string_view>

#include "../secrets/secrets.hpp"
#include "../shell/app.hpp"
#include "runtime.hpp"

namespace vantile::commands {

inline constexpr std::array<std::string_view, 10> kCommandNames{
    "take_pending_open", "allow_project_file", "allow_image_file", "allow_export_file",
    "oauth_start",       "oauth_wait",         "oauth_cancel",     "secret_get",
    "secret_set",        "secret_delete"};

// What the asynchronous commands run on: the credential store and the pool of blocking threads.
struct CommandEnv {
  std::shared_ptr<secrets::SecretStore> secrets;
  std::shared_ptr<BlockingPool> pool;
};

// The desktop's keyring and one thread per blocking task.
[[nodiscard]] CommandEnv default_env();

// Called on the main thread for every call that no shell service takes. Returns false, without
// answering, when `call.key` is not exactly one of the ten names; otherwise answers `reply` now
// (the six synchronous commands) or later from the main thread (the four others) and returns
// true. A missing or mistyped argument fails with
// "argumentos no válidos: <command> necesita <key> (<type>)" and runs nothing.
bool dispatch_command(shell::AppHandle& app, const shell::Call& call, const shell::Reply& reply,
                      const CommandEnv& env);

}  // namespace vantile::commands
