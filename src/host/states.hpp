// The host's two shared states, registered before anything else and kept for the process's life.
#pragma once

#include <mutex>
#include <optional>
#include <string>

namespace vantile::host {

// The OAuth loopback listener slot: an optional listening socket, guarded by its own lock.
struct OauthState {
  std::mutex lock;
  std::optional<int> listener_fd;
};

// The project path handed over by the operating system and not yet taken by the page.
struct PendingOpen {
  std::mutex lock;
  std::optional<std::string> path;
};

}  // namespace vantile::host
