#include "dispatch.hpp"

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
  auto result = std::make_shared<std::optional<Result>>();
  run_blocking(
      *env.pool, main_thread_of(app), [result, work = std::move(work)] { *result = work(); },
      [result, reply, finish = std::move(finish),
       prefix = std::string(interrupted)](const TaskEnd& end) {
        if (end.abnormal || !*result) {
          reply(shell::Failure{prefix + end.description});
        } else {
          reply(finish(std::move(**result)));
        }
      });
}

void oauth_wait(shell::AppHandle& app, const shell::Call& call, const shell::Reply& reply,
                const CommandEnv& env) {
  std::uint64_t timeout = unsigned_arg(call, "timeoutSecs");
  auto taken = oauth::take_listener(app.state<oauth::OauthState>());
  if (auto* failure = std::get_if<oauth::Failure>(&taken)) {
    reply(shell::Failure{failure->message});
    return;
  }
  auto listener = std::make_shared<oauth::Listener>(std::move(std::get<oauth::Listener>(taken)));
  using Waited = std::variant<std::string, oauth::Failure>;
  run_async<Waited>(
      app, env, reply,
      [listener, timeout] { return oauth::wait_for_redirect(std::move(*listener), timeout); },
      [](Waited waited) -> shell::Outcome {
        if (auto* url = std::get_if<std::string>(&waited)) return Json(*url);
        return shell::Failure{std::get<oauth::Failure>(waited).message};
      },
      oauth::kInterrupted);
}

shell::Outcome null_or_failure(const std::optional<secrets::Failure>& failure) {
  if (failure) return shell::Failure{failure->message};
  return Json(nullptr);
}

void secret_command(shell::AppHandle& app, const shell::Call& call, const shell::Reply& reply,
                    const CommandEnv& env) {
  std::string key = string_arg(call, "key");
  auto store = env.secrets;
  using Answer = shell::Outcome;
  std::function<Answer()> work;
  if (call.key == "secret_get") {
    work = [store, key]() -> Answer {
      auto got = secrets::secret_get(*store, key);
      if (auto* failure = std::get_if<secrets::Failure>(&got))
        return shell::Failure{failure->message};
      const auto& value = std::get<std::optional<std::string>>(got);
      return value ? Json(*value) : Json(nullptr);
    };
  } else if (call.key == "secret_set") {
    std::string value = string_arg(call, "value");
    work = [store, key, value] { return null_or_failure(secrets::secret_set(*store, key, value)); };
  } else {
    work = [store, key] { return null_or_failure(secrets::secret_delete(*store, key)); };
  }
  run_async<Answer>(
      app, env, reply, std::move(work), [](Answer answer) { return answer; }, secrets::kNoAnswer);
}

void run_command(shell::AppHandle& app, const shell::Call& call, const shell::Reply& reply,
                 const CommandEnv& env) {
  const std::string& name = call.key;
  Granter grant = [&app](const std::string& path) { grant_file(app, path); };
  if (name == "take_pending_open") {
    auto path = handover::take_pending_open(app.state<handover::PendingOpen>());
    reply(path ? Json(*path) : Json(nullptr));
  } else if (name == "allow_project_file") {
    Granter grant_temporary = [&app](const std::string& path) { grant_new_file(app, path); };
    answer_null_or(reply, allow_project_file(grant, string_arg(call, "path"), grant_temporary));
  } else if (name == "allow_image_file") {
    answer_null_or(reply, allow_image_file(grant, string_arg(call, "path")));
  } else if (name == "allow_export_file") {
    answer_null_or(reply, allow_export_file(grant, string_arg(call, "path")));
  } else if (name == "oauth_start") {
    auto started = oauth::oauth_start(app.state<oauth::OauthState>());
    if (auto* port = std::get_if<std::uint16_t>(&started)) {
      reply(Json(*port));
    } else {
      reply(shell::Failure{std::get<oauth::Failure>(started).message});
    }
  } else if (name == "oauth_wait") {
    oauth_wait(app, call, reply, env);
  } else if (name == "oauth_cancel") {
    auto failure = oauth::oauth_cancel(app.state<oauth::OauthState>());
    if (failure) {
      reply(shell::Failure{failure->message});
    } else {
      reply(Json(nullptr));
    }
  } else {
    secret_command(app, call, reply, env);
  }
}

}  // namespace

CommandEnv default_env() {
  return CommandEnv{std::make_shared<secrets::KeyringSecretStore>(),
                    std::make_shared<ThreadPerTaskPool>()};
}

bool dispatch_command(shell::AppHandle& app, const shell::Call& call, const shell::Reply& reply,
                      const CommandEnv& env) {
  bool known = false;
  for (std::string_view name : kCommandNames) known = known || call.key == name;
  if (!known) return false;
  try {
    run_command(app, call, reply, env);
  } catch (const ArgumentError& e) {
    reply(shell::Failure{e.what()});
  }
  return true;
}

}  // namespace vantile::commands
