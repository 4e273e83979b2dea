// What a service module needs to answer on the main thread after working elsewhere.
#pragma once

#include <memory>
#include <utility>

#include "bridge.hpp"
#include "main_thread.hpp"

namespace vantile::shell {

// Runs `work` on `worker` and delivers its outcome to `reply` on the main thread. Whatever
// `work` throws becomes the call's failure, so the call is always answered.
template <class Work>
void answer_later(SerialWorker& worker, std::shared_ptr<MainThread> main, Reply reply, Work work) {
  worker.run([main = std::move(main), reply = std::move(reply), work = std::move(work)]() mutable {
    Outcome outcome = Json(nullptr);
    try {
      outcome = work();
    } catch (const std::exception& e) {
      outcome = Failure{e.what()};
    }
    main->post([reply = std::move(reply), outcome = std::move(outcome)]() mutable {
      reply(std::move(outcome));
    });
  });
}

}  // namespace vantile::shell
