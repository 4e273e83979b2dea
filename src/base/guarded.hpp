// A value behind a lock that remembers a holder failing: once a function run under the lock
// throws, the lock is marked broken for the rest of the process and nothing reaches the value.
#pragma once

#include <mutex>
#include <utility>

namespace vantile::base {

template <class T>
class Guarded {
 public:
  Guarded() = default;
  explicit Guarded(T value) : value_(std::move(value)) {}

  // Runs `fn(value)` under the lock and returns true; returns false, without calling it, while
  // the lock is broken. An exception from `fn` breaks the lock and travels on.
  template <class F>
  bool with(F&& fn) {
    std::lock_guard lock(mutex_);
    if (broken_) return false;
    try {
      std::forward<F>(fn)(value_);
    } catch (...) {
      broken_ = true;
      throw;
    }
    return true;
  }

  [[nodiscard]] bool broken() {
    std::lock_guard lock(mutex_);
    return broken_;
  }

 private:
  std::mutex mutex_;
  bool broken_ = false;
  T value_{};
};

}  // namespace vantile::base
