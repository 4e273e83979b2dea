// The shell's services, each set up when the application is built and reached by the page as
// "plugin:<module>|<command>": dialog, fs, http, store, opener, process, updater, and the
// single-instance hand-over, which has no module.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app.hpp"
#include "dialogs.hpp"
#include "fs_access.hpp"
#include "http_client.hpp"
#include "single_instance.hpp"
#include "updater.hpp"

namespace vantile::shell {

// The application's local data folder: $XDG_DATA_HOME/com.vantile.app, or
// ~/.local/share/com.vantile.app when XDG_DATA_HOME is unset or not absolute.
[[nodiscard]] std::string default_data_dir();

// The FsAccess shared state, created and configured on first use with `data_dir`.
FsAccess& fs_access(AppHandle& app, const std::string& data_dir);

class FsService final : public Service {
 public:
  explicit FsService(std::string data_dir = default_data_dir()) : data_dir_(std::move(data_dir)) {}
  [[nodiscard]] std::string_view name() const override { return "fs"; }
  void setup(AppHandle& app) override;
  std::shared_ptr<Module> module() override { return module_; }

 private:
  std::string data_dir_;
  std::shared_ptr<Module> module_;
};

class DialogService final : public Service {
 public:
  DialogService(std::shared_ptr<Dialogs> dialogs, std::string data_dir = default_data_dir())
      : dialogs_(std::move(dialogs)), data_dir_(std::move(data_dir)) {}
  [[nodiscard]] std::string_view name() const override { return "dialog"; }
  void setup(AppHandle& app) override;
  std::shared_ptr<Module> module() override { return module_; }

 private:
  std::shared_ptr<Dialogs> dialogs_;
  std::string data_dir_;
  std::shared_ptr<Module> module_;
};

class HttpService final : public Service {
 public:
  explicit HttpService(HttpSettings settings = {}) : settings_(std::move(settings)) {}
  [[nodiscard]] std::string_view name() const override { return "http"; }
  void setup(AppHandle& app) override;
  std::shared_ptr<Module> module() override { return module_; }

 private:
  HttpSettings settings_;
  std::shared_ptr<Module> module_;
};

class StoreService final : public Service {
 public:
  explicit StoreService(std::string data_dir = default_data_dir())
      : data_dir_(std::move(data_dir)) {}
  [[nodiscard]] std::string_view name() const override { return "store"; }
  void setup(AppHandle& app) override;
  std::shared_ptr<Module> module() override { return module_; }

 private:
  std::string data_dir_;
  std::shared_ptr<Module> module_;
};

// "plugin:opener|open_url": the opener's scope only; the opener gets the normalised URL.
class OpenerModule final : public Module {
 public:
  OpenerModule(std::shared_ptr<UrlOpener> opener, manifest::UrlScope scope)
      : opener_(std::move(opener)), scope_(std::move(scope)) {}
  [[nodiscard]] std::string_view name() const override { return "opener"; }
  bool invoke(const Call& call, const Reply& reply) override;

 private:
  std::shared_ptr<UrlOpener> opener_;
  manifest::UrlScope scope_;
};

class OpenerService final : public Service {
 public:
  explicit OpenerService(std::shared_ptr<UrlOpener> opener) : opener_(std::move(opener)) {}
  [[nodiscard]] std::string_view name() const override { return "opener"; }
  void setup(AppHandle& app) override;
  std::shared_ptr<Module> module() override { return module_; }

 private:
  std::shared_ptr<UrlOpener> opener_;
  std::shared_ptr<Module> module_;
};

// Starts the program again in place of this one, with the same arguments. Does not return
// when it succeeds.
using Restarter = std::function<void()>;
[[nodiscard]] Restarter exec_restarter(std::vector<std::string> argv);

// "plugin:deep-link|get_current": the program registers no link scheme, so there is none.
class DeepLinkService final : public Service {
 public:
  [[nodiscard]] std::string_view name() const override { return "deep-link"; }
  void setup(AppHandle& app) override;
  std::shared_ptr<Module> module() override { return module_; }

 private:
  std::shared_ptr<Module> module_;
};

// "plugin:process|restart".
class ProcessService final : public Service {
 public:
  explicit ProcessService(Restarter restart) : restart_(std::move(restart)) {}
  [[nodiscard]] std::string_view name() const override { return "process"; }
  void setup(AppHandle& app) override;
  std::shared_ptr<Module> module() override { return module_; }

 private:
  Restarter restart_;
  std::shared_ptr<Module> module_;
};

class UpdaterService final : public Service {
 public:
  explicit UpdaterService(UpdaterSettings settings) : settings_(std::move(settings)) {}
  [[nodiscard]] std::string_view name() const override { return "updater"; }
  void setup(AppHandle& app) override;
  std::shared_ptr<Module> module() override { return module_; }

 private:
  UpdaterSettings settings_;
  std::shared_ptr<Module> module_;
};

// A later launch hands its arguments here and ends; see single_instance.hpp.
class SingleInstanceService final : public Service {
 public:
  using Callback = std::function<void(AppHandle&, const LaunchRequest&)>;
  // `exit_process` ends a later launch once it has handed over (std::exit in the program).
  SingleInstanceService(Callback on_second_launch, std::vector<std::string> argv,
                        std::string socket_path = default_instance_socket(),
                        std::function<void(int)> exit_process = {});
  [[nodiscard]] std::string_view name() const override { return "single-instance"; }
  void setup(AppHandle& app) override;

 private:
  Callback callback_;
  std::vector<std::string> argv_;
  std::string socket_path_;
  std::function<void(int)> exit_;
  std::unique_ptr<InstanceListener> listener_;
};

}  // namespace vantile::shell
