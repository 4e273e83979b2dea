/*
 * Runs the body on a thread with a chosen stack size and joins it, passing the result or the error
 * text back through a Job on the caller's stack.
 */
#include "startup.hpp"

#include <pthread.h>

#include <exception>

namespace vantile::host {
namespace {

struct Job {
  ContextBody body;
  std::unique_ptr<manifest::Context> context;
  std::string error;
};

void* thread_main(void* arg) {
  auto* job = static_cast<Job*>(arg);
  // Linux allows 15 characters plus the terminator, and this name uses all 15.
  pthread_setname_np(pthread_self(), "vantile-context");
  try {
    job->context = job->body();
    // A null context without an exception also counts as failure, so it gets a message too.
    if (!job->context) job->error = "no se obtuvo ningún contexto";
  } catch (const std::exception& e) {
    job->error = e.what();
  } catch (...) {
    job->error = "fallo desconocido";
  }
  return nullptr;
}

}  // namespace

std::variant<std::unique_ptr<manifest::Context>, StartupFailure> run_startup_thread(
    ContextBody body) {
  Job job{std::move(body), nullptr, {}};
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_t thread;
  bool created = pthread_attr_setstacksize(&attr, kStartupStackBytes) == 0 &&
                 pthread_create(&thread, &attr, &thread_main, &job) == 0;
  pthread_attr_destroy(&attr);
  if (!created) return StartupFailure{true, "unable to create thread with 8MiB stack"};
  // The join must come before `job` is read or goes out of scope, since the thread writes to it.
  pthread_join(thread, nullptr);
  if (!job.context) return StartupFailure{false, job.error};
  return std::move(job.context);
}

}  // namespace vantile::host
