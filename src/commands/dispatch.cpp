/*
 * Routes a named call from the interface to its handler and sends back the answer.
 * `dispatch_command` looks the name up in a fixed table; the handler checks its arguments, then
 * either answers before returning or hands work to the blocking pool through `run_async`, which
 * answers later on the main thread. The redirect wait and the secret store take the second way.
 * Bad arguments must surface while the handler still runs, since only there does an ArgumentError
 * become a failure reply. Lasting state lives in the application and in the CommandEnv, not here.
 */
#include "dispatch.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <stdexcept>

#include "../handover/handover.hpp"
#include "../oauth/oauth.hpp"
#include "../secrets/keyring.hpp"
#include "app_access.hpp"
#include "grants.hpp"

namespace vantile::commands {
namespace {

using shell::Json;

// The text names the command, the key and the expected type, as in "argumentos no válidos:
// secret_get necesita key (texto)"; dispatch_command turns it into the reply.
class ArgumentError : public std::runtime_error {
 public:
  ArgumentError(std::string_view command, std::string_view key, std::string_view type)
      : std::runtime_error("argumentos no válidos: " + std::string(command) + " necesita " +
                           std::string(key) + " (" + std::string(type) + ")") {}
};

std::string string_arg(const shell::Call& call, const char* key) {
  auto it = call.args.find(key);
  if (it == call.args.end() || !it->is_string()) throw ArgumentError(call.key, key, "texto");
  return it->get<std::string>();
}

// JSON text 30 is stored as unsigned and passes; -1 and 30.0 do not. A Json built in C++ from a
// signed int fails even when positive.
std::uint64_t unsigned_arg(const shell::Call& call, const char* key) {
  auto it = call.args.find(key);
  // Only whole numbers of at least zero: no fraction, no sign, no text.
  if (it == call.args.end() || !it->is_number_unsigned()) {
    throw ArgumentError(call.key, key, "entero sin signo");
  }
  return it->get<std::uint64_t>();
}

void answer_null_or(const shell::Reply& reply, const std::optional<std::string>& failure) {
  if (failure) {
    reply(shell::Failure{*failure});
  } else {
    reply(Json(nullptr));
  }
}

// Runs `work` on the blocking pool; `finish` answers from the main thread. An abnormal end
// answers `interrupted` followed by the runtime's description.
template <class Result>
void run_async(shell::AppHandle& app, const CommandEnv& env, const shell::Reply& reply,
               std::function<Result()> work, std::function<shell::Outcome(Result)> finish,
               std::string_view interrupted) {
  // Shared by the two closures: the work writes it and the main thread reads it afterwards. The
  // optional stays empty if `work` never returns a value.
  auto result = std::make_shared<std::optional<Result>>();
  run_blocking(
      *env.pool, main_thread_of(app), [result, work = std::move(work)] { *result = work(); },
      [result, reply, finish = std::move(finish),
       prefix = std::string(interrupted)](const TaskEnd& end) {
        // Without the second test `**result` could read an empty optional when the work ended with
        // no value.
        if (end.abnormal || !*result) {
          reply(shell::Failure{prefix + end.description});
        } else {
          reply(finish(std::move(**result)));
        }
      });
}

void oauth_wait(shell::AppHandle& app, const shell::Call& call, const shell::Reply& reply,
                const CommandEnv& env) {
  // Read before the listener is taken, so a bad argument throws with the OAuth state untouched.
  std::uint64_t timeout = unsigned_arg(call, "timeoutSecs");
  auto taken = oauth::take_listener(app.state<oauth::OauthState>());
  if (auto* failure = std::get_if<oauth::Failure>(&taken)) {
    reply(shell::Failure{failure->message});
    return;
  }
  // std::function requires a copyable callable, so the listener sits behind a shared_ptr, which
  // copies even if the listener only moves.
  auto listener = std::make_shared<oauth::Listener>(std::move(std::get<oauth::Listener>(taken)));
  using Waited = std::variant<std::string, oauth::Failure>;
  run_async<Waited>(
      app, env, reply,
      [listener, timeout] { return oauth::wait_for_redirect(std::move(*listener), timeout); },
      [](Waited waited) -> shell::Outcome {
        // Both cases are normal ends of the work: a failure here gives its own message without the
        // `kInterrupted` prefix.
        if (auto* url = std::get_if<std::string>(&waited)) return Json(*url);
        return shell::Failure{std::get<oauth::Failure>(waited).message};
      },
      oauth::kInterrupted);
}

shell::Outcome null_or_failure(const std::optional<secrets::Failure>& failure) {
  if (failure) return shell::Failure{failure->message};
  return Json(nullptr);
}

// The store calls run on the blocking pool and answer from the main thread.
void run_secret(shell::AppHandle& app, const CommandEnv& env, const shell::Reply& reply,
                std::function<shell::Outcome()> work) {
  // The work already yields a finished Outcome, so the last step passes it through; `kNoAnswer`
  // covers only a run that broke off.
  run_async<shell::Outcome>(
      app, env, reply, std::move(work), [](shell::Outcome answer) { return answer; },
      secrets::kNoAnswer);
}

void secret_get(shell::AppHandle& app, const shell::Call& call, const shell::Reply& reply,
                const CommandEnv& env) {
  // The capture runs string_arg here, before anything reaches the pool, so a bad key still throws
  // into dispatch_command. The closure takes its own copy of `env.secrets`, so the later task does
  // not refer to `env`.
  run_secret(app, env, reply, [store = env.secrets, key = string_arg(call, "key")] {
    auto got = secrets::secret_get(*store, key);
    if (auto* failure = std::get_if<secrets::Failure>(&got))
      return shell::Outcome(shell::Failure{failure->message});
    const auto& value = std::get<std::optional<std::string>>(got);
    // A key with no value is answered with null, not a failure; an empty string stays a string.
    return shell::Outcome(value ? Json(*value) : Json(nullptr));
  });
}

void secret_set(shell::AppHandle& app, const shell::Call& call, const shell::Reply& reply,
                const CommandEnv& env) {
  std::string key = string_arg(call, "key");
  std::string value = string_arg(call, "value");
  run_secret(app, env, reply, [store = env.secrets, key, value] {
    return null_or_failure(secrets::secret_set(*store, key, value));
  });
}

void secret_delete(shell::AppHandle& app, const shell::Call& call, const shell::Reply& reply,
                   const CommandEnv& env) {
  run_secret(app, env, reply, [store = env.secrets, key = string_arg(call, "key")] {
    return null_or_failure(secrets::secret_delete(*store, key));
  });
}

void take_pending_open(shell::AppHandle& app, const shell::Call& /*call*/,
                       const shell::Reply& reply, const CommandEnv& /*env*/) {
  auto path = handover::take_pending_open(app.state<handover::PendingOpen>());
  reply(path ? Json(*path) : Json(nullptr));
}

void allow_project(shell::AppHandle& app, const shell::Call& call, const shell::Reply& reply,
                   const CommandEnv& /*env*/) {
  // Both granters hold `app` by reference, so they must not be kept beyond its life. The second
  // goes through the stricter rule for files the program creates.
  Granter grant = [&app](const std::string& path) { grant_file(app, path); };
  Granter grant_temporary = [&app](const std::string& path) { grant_new_file(app, path); };
  answer_null_or(reply, allow_project_file(grant, string_arg(call, "path"), grant_temporary));
}

void allow_image(shell::AppHandle& app, const shell::Call& call, const shell::Reply& reply,
                 const CommandEnv& /*env*/) {
  Granter grant = [&app](const std::string& path) { grant_file(app, path); };
  answer_null_or(reply, allow_image_file(grant, string_arg(call, "path")));
}

void allow_export(shell::AppHandle& app, const shell::Call& call, const shell::Reply& reply,
                  const CommandEnv& /*env*/) {
  Granter grant = [&app](const std::string& path) { grant_file(app, path); };
  answer_null_or(reply, allow_export_file(grant, string_arg(call, "path")));
}

void oauth_start(shell::AppHandle& app, const shell::Call& /*call*/, const shell::Reply& reply,
                 const CommandEnv& /*env*/) {
  auto started = oauth::oauth_start(app.state<oauth::OauthState>());
  if (auto* port = std::get_if<std::uint16_t>(&started)) {
    reply(Json(*port));
  } else {
    reply(shell::Failure{std::get<oauth::Failure>(started).message});
  }
}

void oauth_cancel(shell::AppHandle& app, const shell::Call& /*call*/, const shell::Reply& reply,
                  const CommandEnv& /*env*/) {
  auto failure = oauth::oauth_cancel(app.state<oauth::OauthState>());
  if (failure) {
    reply(shell::Failure{failure->message});
  } else {
    reply(Json(nullptr));
  }
}

// One command: its name on the bridge and what runs it. The handler takes its arguments out of
// the call (throwing ArgumentError on a bad one) and answers `reply` exactly once.
struct Command {
  std::string_view name;
  void (*run)(shell::AppHandle& app, const shell::Call& call, const shell::Reply& reply,
              const CommandEnv& env);
};

// Every command by name: a name is known only together with what runs it.
constexpr std::array<Command, 10> kCommands{{
    {"take_pending_open", &take_pending_open},
    {"allow_project_file", &allow_project},
    {"allow_image_file", &allow_image},
    {"allow_export_file", &allow_export},
    {"oauth_start", &oauth_start},
    {"oauth_wait", &oauth_wait},
    {"oauth_cancel", &oauth_cancel},
    {"secret_get", &secret_get},
    {"secret_set", &secret_set},
    {"secret_delete", &secret_delete},
}};

}  // namespace

CommandEnv default_env() {
  return CommandEnv{std::make_shared<secrets::KeyringSecretStore>(),
                    std::make_shared<ThreadPerTaskPool>()};
}

std::vector<std::string_view> command_names() {
  std::vector<std::string_view> names;
  names.reserve(kCommands.size());
  // The views point at the literals in the table, so they stay valid after the call.
  for (const Command& command : kCommands) names.push_back(command.name);
  return names;
}

bool dispatch_command(shell::AppHandle& app, const shell::Call& call, const shell::Reply& reply,
                      const CommandEnv& env) {
  const auto found = std::find_if(kCommands.begin(), kCommands.end(),
                                  [&call](const Command& c) { return c.name == call.key; });
  // Nothing has been answered at this point; on false the caller still owes the reply.
  if (found == kCommands.end()) return false;
  try {
    found->run(app, call, reply, env);
  } catch (const ArgumentError& e) {
    // The handlers read their arguments before they answer or queue work, so this is the call's
    // only reply. Other exceptions travel on to the caller.
    reply(shell::Failure{e.what()});
  }
  // True means the name was known, not that the command succeeded or has answered yet.
  return true;
}

}  // namespace vantile::commands
