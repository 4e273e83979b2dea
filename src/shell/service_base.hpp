// What a service module needs to answer on the main thread after working elsewhere.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bridge.hpp"
#include "main_thread.hpp"
#include "path_workers.hpp"

namespace vantile::shell {

// `work` as a task whose outcome reaches `reply` on the main thread. Whatever `work` throws
// becomes the call's failure, so the call is always answered.
template <class Work>
Task answering(std::shared_ptr<MainThread> main, Reply reply, Work work) {
  return [main = std::move(main), reply = std::move(reply), work = std::move(work)]() mutable {
    Outcome outcome = Json(nullptr);
    try {
      outcome = work();
    } catch (const std::exception& e) {
      outcome = Failure{e.what()};
    }
    main->post([reply = std::move(reply), outcome = std::move(outcome)]() mutable {
      reply(std::move(outcome));
    });
  };
}

// Runs `work` on `worker` and delivers its outcome to `reply` on the main thread.
template <class Work>
void answer_later(SerialWorker& worker, std::shared_ptr<MainThread> main, Reply reply, Work work) {
  worker.run(answering(std::move(main), std::move(reply), std::move(work)));
}

// As above, after the earlier calls on `paths` (PathWorkers).
template <class Work>
void answer_later(PathWorkers& workers, const std::vector<std::string>& paths,
                  std::shared_ptr<MainThread> main, Reply reply, Work work) {
  workers.run(paths, answering(std::move(main), std::move(reply), std::move(work)));
}

}  // namespace vantile::shell
