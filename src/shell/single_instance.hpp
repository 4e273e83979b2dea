// One running program per user: a later launch hands its arguments and working directory to
// the running one over a local socket that only this user can reach, then ends with code 0.
#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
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

// What became of a hand-over: taken by the running instance; nobody there (no socket, or one
// that no process listens on any more); or an instance is there but did not take it in time.
enum class Handover { handed, nobody, unanswered };

// Hands `request` to the instance listening at `socket_path`. Waits at most `timeout_ms` per
// step, plus up to 5 s for the running instance's main thread to run its callback.
[[nodiscard]] Handover offer_to_running_instance(const std::string& socket_path,
                                                 const LaunchRequest& request,
                                                 int timeout_ms = 2000);
// True once the running instance has taken `request`.
[[nodiscard]] bool hand_to_running_instance(const std::string& socket_path,
                                            const LaunchRequest& request, int timeout_ms = 2000);

// Thrown by InstanceListener when another process already is the running instance.
class InstanceRunning : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Listens for later launches on a thread of its own and delivers each request on the main
// thread. Only connections from this same user are read; several are served at once, each
// closed unanswered when its message has not arrived within 2 s, so no connection holds the
// others up. Being the instance is an exclusive lock on "<socket>.lock" that ends with the
// process, so a socket is only replaced once its instance is really gone.
class InstanceListener {
 public:
  using OnRequest = std::function<void(LaunchRequest)>;
  // Throws InstanceRunning while another process holds the lock, std::runtime_error when the
  // socket cannot be made.
  InstanceListener(std::string socket_path, std::shared_ptr<MainThread> main, OnRequest on_request);
  ~InstanceListener();
  InstanceListener(const InstanceListener&) = delete;
  InstanceListener& operator=(const InstanceListener&) = delete;

 private:
  struct Wakeup;
  void loop();
  std::string path_;
  std::shared_ptr<MainThread> main_;
  OnRequest on_request_;
  int lock_ = -1;
  int fd_ = -1;
  int wake_[2] = {-1, -1};
  // Rung by the main thread when it has run a callback; outlives the listener in its tasks.
  std::shared_ptr<Wakeup> handled_;
  std::thread thread_;
};

}  // namespace vantile::shell
