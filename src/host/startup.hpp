// Building the application context on its own start-up thread with an 8 MiB stack.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <variant>

#include "../../manifest/context.hpp"

namespace vantile::host {

inline constexpr std::size_t kStartupStackBytes = std::size_t{8} * 1024 * 1024;

using ContextBody = std::function<std::unique_ptr<manifest::Context>()>;

// Why the start-up thread gave no context.
struct StartupFailure {
  bool thread_not_created = false;
  std::string message;
};

// Runs `body` on a new thread with an 8 MiB stack and waits for it. The context, or the
// failure: the thread could not be created, or the body threw.
[[nodiscard]] std::variant<std::unique_ptr<manifest::Context>, StartupFailure> run_startup_thread(
    ContextBody body);

}  // namespace vantile::host
