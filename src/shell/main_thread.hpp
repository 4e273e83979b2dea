// Running work on the main thread from any thread, and a serial worker for blocking work.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace vantile::shell {

using Task = std::function<void()>;

// The event loop as services see it. post() and post_delayed() may be called from any thread;
// the task runs later on the main thread, never inside the call.
class MainThread {
 public:
  virtual ~MainThread() = default;
  virtual void post(Task task) = 0;
  virtual void post_delayed(unsigned milliseconds, Task task) = 0;
};

// The in-memory twin: tasks wait until a test runs them.
class ManualMainThread final : public MainThread {
 public:
  void post(Task task) override;
  // Delayed tasks keep their order among themselves; run_all() runs them too.
  void post_delayed(unsigned milliseconds, Task task) override;
  // Runs what is queued, including what those tasks queue; returns how many ran.
  std::size_t run_all();
  // Waits until something is queued (for work posted from another thread), then runs it all.
  std::size_t wait_and_run(unsigned timeout_ms = 10000);
  [[nodiscard]] std::size_t pending() const;
  // The delays asked for, in order.
  [[nodiscard]] std::vector<unsigned> delays() const;

 private:
  mutable std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<Task> tasks_;
  std::vector<unsigned> delays_;
};

// One background thread that runs tasks in the order given. Blocking file work goes here so
// that the window keeps answering, and so that calls that depend on each other keep their order.
class SerialWorker {
 public:
  SerialWorker();
  ~SerialWorker();
  SerialWorker(const SerialWorker&) = delete;
  SerialWorker& operator=(const SerialWorker&) = delete;
  void run(Task task);

 private:
  void loop();
  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<Task> tasks_;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace vantile::shell
