// Background threads for file work that keep the order only where it matters: a call waits for
// the earlier calls on its own paths (the same path, a folder above it or a file below it) and
// runs beside every other, so one call that hangs on a slow disk holds up nothing else.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "main_thread.hpp"

namespace vantile::shell {

class PathWorkers {
 public:
  // At most `max_threads` threads, started as calls arrive; `grace_ms` bounds how long the
  // destructor waits for calls still running.
  explicit PathWorkers(std::size_t max_threads = 8, unsigned grace_ms = 2000);
  // Runs what is queued (a write that was asked for is not lost), waits up to the grace for
  // what runs, then leaves behind any thread still stuck so the program can end.
  ~PathWorkers();
  PathWorkers(const PathWorkers&) = delete;
  PathWorkers& operator=(const PathWorkers&) = delete;

  // `paths` are absolute and resolved; a call with none waits for nothing.
  void run(std::vector<std::string> paths, Task task);

  struct State;

 private:
  std::shared_ptr<State> state_;
  unsigned grace_ms_;
};

// Whether two resolved absolute paths are the same or one lies below the other.
[[nodiscard]] bool paths_overlap(const std::string& a, const std::string& b);

}  // namespace vantile::shell
