/*
 * Queues tasks under a mutex and runs them with the mutex released, in two forms. The manual loop
 * runs tasks on whichever thread calls run_all(), and the serial worker drains its queue on one
 * thread of its own until it is destroyed.
 */
#include "main_thread.hpp"

#include <chrono>
#include <utility>

namespace vantile::shell {

void ManualMainThread::post(Task task) {
  {
    std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(task));
  }
  ready_.notify_all();
}

void ManualMainThread::post_delayed(unsigned milliseconds, Task task) {
  {
    std::lock_guard lock(mutex_);
    // The delay is only recorded, not waited for: the task joins the same queue as the posted
    // ones.
    delays_.push_back(milliseconds);
    tasks_.push_back(std::move(task));
  }
  ready_.notify_all();
}

std::size_t ManualMainThread::run_all() {
  std::size_t count = 0;
  while (true) {
    Task task;
    {
      std::lock_guard lock(mutex_);
      if (tasks_.empty()) return count;
      task = std::move(tasks_.front());
      tasks_.pop_front();
    }
    // Run outside the lock, because a task may itself call post(), which takes the same mutex.
    task();
    ++count;
  }
}

std::size_t ManualMainThread::wait_and_run(unsigned timeout_ms) {
  {
    std::unique_lock lock(mutex_);
    ready_.wait_for(lock, std::chrono::milliseconds(timeout_ms),
                    [this] { return !tasks_.empty(); });
  }
  // After a timeout the queue is empty and this returns 0.
  return run_all();
}

std::size_t ManualMainThread::pending() const {
  std::lock_guard lock(mutex_);
  return tasks_.size();
}

std::vector<unsigned> ManualMainThread::delays() const {
  std::lock_guard lock(mutex_);
  return delays_;
}

SerialWorker::SerialWorker() : thread_([this] { loop(); }) {}

// Blocks until every queued task has run, so a task must not destroy its own worker: the thread
// would join itself.
SerialWorker::~SerialWorker() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  ready_.notify_all();
  thread_.join();
}

void SerialWorker::run(Task task) {
  {
    std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(task));
  }
  ready_.notify_all();
}

void SerialWorker::loop() {
  while (true) {
    Task task;
    {
      std::unique_lock lock(mutex_);
      // The predicate is tested before sleeping, so a task queued before the thread got here is
      // not missed.
      ready_.wait(lock, [this] { return stopping_ || !tasks_.empty(); });
      // Queued work still runs on the way out: a save that was asked for is not lost.
      if (tasks_.empty()) return;
      task = std::move(tasks_.front());
      tasks_.pop_front();
    }
    task();
  }
}

}  // namespace vantile::shell
