// An application on an in-memory backend whose main thread is the test's: replies posted from
// other threads wait in a queue until the test pumps it.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "app.hpp"
#include "fs_access.hpp"
#include "states.hpp"

namespace vantile::testing {

struct MainQueue {
  std::mutex mutex;
  std::condition_variable changed;
  std::deque<std::function<void()>> tasks;

  void post(std::function<void()> task) {
    {
      std::lock_guard lock(mutex);
      tasks.push_back(std::move(task));
    }
    changed.notify_all();
  }

  // Runs queued tasks on the calling thread until `done` holds or `limit` passes.
  bool pump_until(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
      std::function<void()> task;
      {
        std::unique_lock lock(mutex);
        if (!changed.wait_until(lock, deadline, [&] { return !tasks.empty(); })) return done();
        task = std::move(tasks.front());
        tasks.pop_front();
      }
      task();
    }
    return true;
  }
};

class QueueBackend final : public shell::Backend {
 public:
  struct Log {
    std::vector<std::string> scripts;
    std::vector<std::string> focused;
    bool has_main = true;
  };
  QueueBackend(std::shared_ptr<MainQueue> queue, std::shared_ptr<Log> log)
      : queue_(std::move(queue)), log_(std::move(log)) {}
  void init() override {}
  void create_window(const manifest::WindowConfig&, const manifest::Context&,
                     shell::BackendHost&) override {}
  void run() override {}
  void quit() override {}
  void run_script(std::string_view, const std::string& script) override {
    log_->scripts.push_back(script);
  }
  bool destroy_later(std::string_view) override { return false; }
  bool focus(std::string_view label) override {
    if (!log_->has_main || label != "main") return false;
    log_->focused.emplace_back(label);
    return true;
  }
  void post(shell::Task task) override { queue_->post(std::move(task)); }
  // The tests never wait on a timer: a delayed task is queued like any other.
  void post_delayed(unsigned /*milliseconds*/, shell::Task task) override {
    queue_->post(std::move(task));
  }

 private:
  std::shared_ptr<MainQueue> queue_;
  std::shared_ptr<Log> log_;
};

// One call through the bridge; the answer lands in `response` when it comes.
struct PendingCall {
  std::shared_ptr<std::optional<shell::BridgeResponse>> response =
      std::make_shared<std::optional<shell::BridgeResponse>>();
  [[nodiscard]] bool answered() const { return response->has_value(); }
};

// Whether the file-system service would now touch `path`: its own check, as each of its
// commands makes it.
inline bool granted(shell::AppHandle& app, const std::string& path) {
  try {
    (void)app.state<shell::FsAccess>().resolve(path, std::nullopt);
    return true;
  } catch (const manifest::ScopeError&) {
    return false;
  }
}

inline PendingCall send(shell::App& app, const std::string& key, const std::string& body) {
  shell::BridgeRequest r;
  r.method = "POST";
  r.uri = "ipc://localhost/" + key;
  r.body = body;
  r.page_uri = "vantile://localhost/index.html";
  r.window_label = "main";
  PendingCall pending;
  auto slot = pending.response;
  app.backend_host().on_ipc(r, [slot](shell::BridgeResponse resp) { *slot = std::move(resp); });
  return pending;
}

}  // namespace vantile::testing
