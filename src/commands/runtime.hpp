// The task runtime of the asynchronous commands: blocking work runs on a thread of its own and
// its answer goes back to the main thread.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace vantile::commands {

// Hands a task to the main thread, to run there later.
using MainPoster = std::function<void(std::function<void()>)>;

// Where blocking work runs. The default starts one thread per piece of work, so a 300-s OAuth
// wait never holds up a secret read.
class BlockingPool {
 public:
  virtual ~BlockingPool() = default;
  // Starts `work` off the calling thread. Throws std::system_error when it cannot be started.
  virtual void spawn(std::function<void()> work) = 0;
};

class ThreadPerTaskPool final : public BlockingPool {
 public:
  void spawn(std::function<void()> work) override;
};

// How blocking work ended: its own answer, or the runtime's description of an abnormal end.
struct TaskEnd {
  bool abnormal = false;
  std::string description;
};

// Runs `work` on `pool`; then `done(end)` on the main thread through `post`. `work` fills in
// the answer itself through what it captures; an exception out of it, or a pool that cannot
// start it, is an abnormal end with its description.
void run_blocking(BlockingPool& pool, const MainPoster& post, std::function<void()> work,
                  std::function<void(TaskEnd)> done);

}  // namespace vantile::commands
