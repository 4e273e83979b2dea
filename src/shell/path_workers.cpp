#include "path_workers.hpp"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <list>
#include <mutex>
#include <thread>

namespace vantile::shell {

struct PathWorkers::State {
  struct Job {
    std::vector<std::string> paths;
    Task task;
  };
  std::mutex mutex;
  std::condition_variable ready;  // a job may have become runnable, or stopping
  std::condition_variable idle;   // nothing queued and nothing running
  std::list<Job> queued;
  std::list<std::vector<std::string>> running;
  std::size_t threads = 0;
  std::size_t max_threads = 1;
  bool stopping = false;

  static bool overlaps(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    for (const auto& x : a) {
      for (const auto& y : b) {
        if (paths_overlap(x, y)) return true;
      }
    }
    return false;
  }

  // The first queued job that no earlier queued or running job shares a path with.
  std::list<Job>::iterator next_runnable() {
    for (auto it = queued.begin(); it != queued.end(); ++it) {
      bool blocked = false;
      for (const auto& r : running) blocked = blocked || overlaps(it->paths, r);
      for (auto before = queued.begin(); !blocked && before != it; ++before) {
        blocked = overlaps(it->paths, before->paths);
      }
      if (!blocked) return it;
    }
    return queued.end();
  }

  static void loop(const std::shared_ptr<State>& self) {
    std::unique_lock lock(self->mutex);
    while (true) {
      auto it = self->next_runnable();
      if (it == self->queued.end()) {
        if (self->stopping && self->queued.empty()) break;
        self->ready.wait(lock);
        continue;
      }
      Task task = std::move(it->task);
      auto slot = self->running.insert(self->running.end(), std::move(it->paths));
      self->queued.erase(it);
      lock.unlock();
      task();
      task = nullptr;
      lock.lock();
      self->running.erase(slot);
      self->ready.notify_all();
      if (self->queued.empty() && self->running.empty()) self->idle.notify_all();
    }
    --self->threads;
  }
};

bool paths_overlap(const std::string& a, const std::string& b) {
  const std::string& shorter = a.size() <= b.size() ? a : b;
  const std::string& longer = a.size() <= b.size() ? b : a;
  if (longer.compare(0, shorter.size(), shorter) != 0) return false;
  return longer.size() == shorter.size() || shorter == "/" || longer[shorter.size()] == '/';
}

PathWorkers::PathWorkers(std::size_t max_threads, unsigned grace_ms)
    : state_(std::make_shared<State>()), grace_ms_(grace_ms) {
  state_->max_threads = max_threads == 0 ? 1 : max_threads;
}

PathWorkers::~PathWorkers() {
  std::unique_lock lock(state_->mutex);
  state_->stopping = true;
  state_->ready.notify_all();
  state_->idle.wait_for(lock, std::chrono::milliseconds(grace_ms_),
                        [this] { return state_->queued.empty() && state_->running.empty(); });
  // The threads hold the state themselves: one stuck in the kernel ends with the process.
}

void PathWorkers::run(std::vector<std::string> paths, Task task) {
  std::lock_guard lock(state_->mutex);
  state_->queued.push_back({std::move(paths), std::move(task)});
  // A thread for each job no free thread is there for: one that hangs never has another
  // waiting behind it in its thread.
  std::size_t free = state_->threads - state_->running.size();
  if (free < state_->queued.size() && state_->threads < state_->max_threads) {
    ++state_->threads;
    std::thread([state = state_] { State::loop(state); }).detach();
  }
  state_->ready.notify_all();
}

}  // namespace vantile::shell
