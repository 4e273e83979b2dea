// One running program per user: a later launch hands its arguments and working directory to
// the running one over a local socket that only this user can reach, then ends with code 0.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "main_thread.hpp"

namespace vantile::shell {

// What a later launch hands over. Arguments after the program path that are relative paths
// (not starting with "/" or "-") arrive resolved against that launch's working directory, so
// the user opens the file they named.
struct LaunchRequest {
  std::vector<std::string> args;
  std::string cwd;
};

// $XDG_RUNTIME_DIR/com.vantile.app.sock, or a folder of this user's own under /tmp.
[[nodiscard]] std::string default_instance_socket();

// The request as the running instance receives it (relative arguments resolved).
[[nodiscard]] LaunchRequest resolve_launch(LaunchRequest request);

// Hands `request` to the instance listening at `socket_path`; true once that instance's main
// thread has run its callback with it. Waits at most `timeout_ms` per step, plus up to 5 s for
// the callback.
[[nodiscard]] bool hand_to_running_instance(const std::string& socket_path,
                                            const LaunchRequest& request, int timeout_ms = 2000);

// Listens for later launches on a thread of its own and delivers each request on the main
// thread. Only connections from this same user are read.
class InstanceListener {
 public:
  using OnRequest = std::function<void(LaunchRequest)>;
  // Throws std::runtime_error when the socket cannot be made.
  InstanceListener(std::string socket_path, std::shared_ptr<MainThread> main, OnRequest on_request);
  ~InstanceListener();
  InstanceListener(const InstanceListener&) = delete;
  InstanceListener& operator=(const InstanceListener&) = delete;

 private:
  void loop();
  std::string path_;
  std::shared_ptr<MainThread> main_;
  OnRequest on_request_;
  int fd_ = -1;
  int wake_[2] = {-1, -1};
  std::thread thread_;
};

}  // namespace vantile::shell
