/*
 * Runs work off the calling thread and reports its end through `done`, which the worker posts back
 * instead of calling itself.
 */
#include "runtime.hpp"

#include <exception>
#include <system_error>
#include <thread>

namespace vantile::commands {

void ThreadPerTaskPool::spawn(std::function<void()> work) {
  std::thread(std::move(work)).detach();
}

void run_blocking(BlockingPool& pool, const MainPoster& post, std::function<void()> work,
                  std::function<void(TaskEnd)> done) {
  // `done` is copied, not moved, because the handler below still needs it when spawn throws.
  auto task = [post, work = std::move(work), done]() mutable {
    TaskEnd end;
    // An exception leaving a thread's function would terminate the whole process.
    try {
      work();
    } catch (const std::exception& e) {
      end = TaskEnd{true, std::string("la tarea falló: ") + e.what()};
    } catch (...) {
      end = TaskEnd{true, "la tarea falló"};
    }
    post([done = std::move(done), end = std::move(end)]() { done(end); });
  };
  try {
    pool.spawn(std::move(task));
  } catch (const std::exception& e) {
    // Dropped before it ran: answered now, on the calling (main) thread.
    done(TaskEnd{true, std::string("la tarea no llegó a empezar: ") + e.what()});
  }
}

}  // namespace vantile::commands
