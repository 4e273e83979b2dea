#include "services.hpp"

#include <linux/close_range.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "../../manifest/config.hpp"
#include "args.hpp"
#include "dialog_module.hpp"
#include "fs_module.hpp"
#include "http_module.hpp"
#include "store_module.hpp"

namespace vantile::shell {

std::string default_data_dir() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  std::string base;
  if (xdg != nullptr && xdg[0] == '/') {
    base = xdg;
  } else {
    const char* home = std::getenv("HOME");
    base = std::string(home != nullptr && home[0] == '/' ? home : "/tmp") + "/.local/share";
  }
  return base + "/" + std::string(manifest::kIdentifier);
}

FsAccess& fs_access(AppHandle& app, const std::string& data_dir) {
  if (!app.has_state<FsAccess>()) {
    auto access = std::make_shared<FsAccess>();
    access->configure(app.context().authority.fs_patterns(), data_dir);
    app.provide(access);
  }
  return app.state<FsAccess>();
}

namespace {

// Shares the application's FsAccess with a module without owning the application.
std::shared_ptr<FsAccess> shared_access(AppHandle& app, const std::string& data_dir) {
  FsAccess& access = fs_access(app, data_dir);
  return {std::shared_ptr<FsAccess>{}, &access};
}

class ProcessModule final : public Module {
 public:
  explicit ProcessModule(Restarter restart) : restart_(std::move(restart)) {}
  [[nodiscard]] std::string_view name() const override { return "process"; }
  bool invoke(const Call& call, const Reply& reply) override {
    if (call.command != "restart") return false;
    restart_();
    // Only reached when the new program could not be started.
    reply(Failure{"no se pudo reiniciar el programa"});
    return true;
  }

 private:
  Restarter restart_;
};

std::string own_executable() {
  char buffer[4096];
  ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  return n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string();
}

}  // namespace

bool OpenerModule::invoke(const Call& call, const Reply& reply) {
  if (call.command != "open_url") return false;
  std::string url = args::require_string(call.args, "url");
  std::string normalised = scope_.check_open(url).serialize();
  if (!opener_) throw std::runtime_error("no hay ningún programa para abrir " + normalised);
  opener_->open(normalised);
  reply(Json(nullptr));
  return true;
}

void FsService::setup(AppHandle& app) {
  module_ = std::make_shared<FsModule>(shared_access(app, data_dir_), app.main_thread());
}

void DialogService::setup(AppHandle& app) {
  // Without a desktop's dialogs every dialog is cancelled.
  if (!dialogs_) dialogs_ = std::make_shared<QueuedDialogs>();
  module_ = std::make_shared<DialogModule>(dialogs_, shared_access(app, data_dir_));
}

void HttpService::setup(AppHandle& app) {
  module_ = std::make_shared<HttpModule>(app.main_thread(), settings_);
}

void StoreService::setup(AppHandle& app) {
  std::string dir = fs_access(app, data_dir_).data_dir();
  module_ = std::make_shared<StoreModule>(dir, app.main_thread());
}

void OpenerService::setup(AppHandle& app) {
  module_ = std::make_shared<OpenerModule>(opener_, app.context().authority.opener_scope());
}

Restarter exec_restarter(std::vector<std::string> argv) {
  return [argv = std::move(argv)] {
    std::string exe = own_executable();
    if (exe.empty() || argv.empty()) return;
    // An update may have replaced the file: start what is there now.
    if (exe.ends_with(" (deleted)")) exe.resize(exe.size() - 10);
    std::vector<char*> raw;
    raw.reserve(argv.size() + 1);
    for (const auto& a : argv) raw.push_back(const_cast<char*>(a.c_str()));
    raw.push_back(nullptr);
    // The web view's files and sockets are not the new program's; a failed exec keeps them.
    ::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);
    ::execv(exe.c_str(), raw.data());
  };
}

void DeepLinkService::setup(AppHandle& /*app*/) {
  class DeepLinkModule final : public Module {
   public:
    [[nodiscard]] std::string_view name() const override { return "deep-link"; }
    bool invoke(const Call& call, const Reply& reply) override {
      if (call.command != "get_current") return false;
      reply(Json(nullptr));
      return true;
    }
  };
  module_ = std::make_shared<DeepLinkModule>();
}

void ProcessService::setup(AppHandle& /*app*/) {
  module_ = std::make_shared<ProcessModule>(restart_);
}

void UpdaterService::setup(AppHandle& app) {
  UpdaterSettings s = settings_;
  if (s.install_path.empty()) s.install_path = own_executable();
  AppHandle* handle = &app;
  module_ = std::make_shared<UpdaterModule>(std::move(s), app.main_thread(),
                                            [handle](std::uint64_t callback, const Json& message) {
                                              handle->call_page(callback, message);
                                            });
}

SingleInstanceService::SingleInstanceService(Callback on_second_launch,
                                             std::vector<std::string> argv, std::string socket_path,
                                             std::function<void(int)> exit_process)
    : callback_(std::move(on_second_launch)),
      argv_(std::move(argv)),
      socket_path_(std::move(socket_path)),
      exit_(exit_process ? std::move(exit_process) : std::function<void(int)>(&std::exit)) {}

void SingleInstanceService::setup(AppHandle& app) {
  LaunchRequest request;
  request.args = argv_;
  char cwd[4096];
  if (::getcwd(cwd, sizeof cwd) != nullptr) request.cwd = cwd;
  AppHandle* handle = &app;
  // The lock says whether an instance is really there: without it, whatever holds the socket is
  // stale (or not ours) and is replaced. An instance that holds it without listening yet is
  // still starting and is asked again; one that was reached but did not take the request is
  // left alone, socket and all.
  for (int attempt = 0; attempt < 10; ++attempt) {
    if (attempt > 0) std::this_thread::sleep_for(std::chrono::milliseconds(200));
    Handover handover = offer_to_running_instance(socket_path_, request);
    if (handover == Handover::handed) {
      exit_(0);
      return;
    }
    try {
      listener_ = std::make_unique<InstanceListener>(
          socket_path_, app.main_thread(), [handle, cb = callback_](const LaunchRequest& r) {
            if (cb) cb(*handle, r);
          });
      return;
    } catch (const InstanceRunning&) {
      if (handover == Handover::unanswered) return;
    } catch (const std::exception&) {
      // Without the socket the program still runs; later launches then open windows of their
      // own.
      return;
    }
  }
}

}  // namespace vantile::shell
