// The program's own ten commands: recognised by name, arguments taken out of the call, run at
// once on the main thread or on the task runtime, and answered exactly once.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "../secrets/secrets.hpp"
#include "../shell/app.hpp"
#include "runtime.hpp"

namespace vantile::commands {

// What the asynchronous commands run on: the credential store and the pool of blocking threads.
struct CommandEnv {
  std::shared_ptr<secrets::SecretStore> secrets;
  std::shared_ptr<BlockingPool> pool;
};

// The names of the command table, in its order.
[[nodiscard]] std::vector<std::string_view> command_names();

// The desktop's keyring and one thread per blocking task.
[[nodiscard]] CommandEnv default_env();

// Called on the main thread for every call that no shell service takes. Returns false, without
// answering, when `call.key` is not exactly one of the table's names; otherwise answers `reply` now
// (the six synchronous commands) or later from the main thread (the four others) and returns
// true. A missing or mistyped argument fails with
// "argumentos no válidos: <command> necesita <key> (<type>)" and runs nothing.
bool dispatch_command(shell::AppHandle& app, const shell::Call& call, const shell::Reply& reply,
                      const CommandEnv& env);

}  // namespace vantile::commands
