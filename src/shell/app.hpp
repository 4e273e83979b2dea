// The desktop application: shared states, services, the command handler, the setup hook and
// window-event listeners, assembled by AppBuilder and run on the main thread.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "../../manifest/context.hpp"
#include "backend.hpp"
#include "bridge.hpp"
#include "events.hpp"
#include "main_thread.hpp"
#include "opener.hpp"

namespace vantile::shell {

enum class WindowEvent { CloseRequested, Destroyed };

// What commands, hooks and listeners may use of the running application.
class AppHandle {
 public:
  virtual ~AppHandle() = default;

  template <class T>
  T& state() {
    auto it = states_.find(std::type_index(typeid(T)));
    if (it == states_.end()) throw std::logic_error("estado no registrado");
    return *static_cast<T*>(it->second.get());
  }

  [[nodiscard]] virtual const manifest::Context& context() const = 0;
  // Ends the event loop; run() then returns `code`.
  virtual void exit(int code) = 0;
  virtual void emit(std::string_view event, const Json& payload) = 0;
  virtual bool focus_window(std::string_view label) = 0;
  // The event loop, for services that answer from other threads. Stays valid as long as it is
  // held; once the application is gone, what is posted is dropped.
  [[nodiscard]] virtual std::shared_ptr<MainThread> main_thread() = 0;
  // Runs the page's callback `callback` with `message` (window.__VANTILE_IPC__.__dispatch).
  virtual void call_page(std::uint64_t callback, const Json& message) = 0;

  // Registers a shared state from a service's setup, for later services and commands.
  template <class T>
  void provide(std::shared_ptr<T> state) {
    states_[std::type_index(typeid(T))] = std::move(state);
  }
  template <class T>
  [[nodiscard]] bool has_state() const {
    return states_.count(std::type_index(typeid(T))) != 0;
  }

 protected:
  std::unordered_map<std::type_index, std::shared_ptr<void>> states_;
};

// A shell service: set up when the application is built, in the order of registration.
class Service {
 public:
  virtual ~Service() = default;
  [[nodiscard]] virtual std::string_view name() const = 0;
  // Throws to fail building the application.
  virtual void setup(AppHandle& app) = 0;
  // The bridge module through which the page calls it, if any.
  [[nodiscard]] virtual std::shared_ptr<Module> module() { return nullptr; }
};

using AppCommandHandler = std::function<bool(AppHandle&, const Call&, const Reply&)>;
using SetupHook = std::function<void(AppHandle&)>;
using WindowListener = std::function<void(AppHandle&, std::string_view label, WindowEvent)>;

class App;

class AppBuilder {
 public:
  template <class T>
  AppBuilder& manage(std::shared_ptr<T> state) {
    states_.emplace(std::type_index(typeid(T)), std::move(state));
    return *this;
  }
  AppBuilder& service(std::unique_ptr<Service> service);
  AppBuilder& invoke_handler(AppCommandHandler handler);
  // The one setup hook, run once on the main thread when the event loop is ready, after the
  // configured windows exist. A second registration is a programming error and throws.
  AppBuilder& setup(SetupHook hook);
  AppBuilder& on_window_event(WindowListener listener);
  // Where links to the web and to mail go. Without one, such links are dropped.
  AppBuilder& url_opener(std::shared_ptr<UrlOpener> opener);

  // Builds the application: prepares the backend and sets the services up. Throws on failure.
  [[nodiscard]] std::unique_ptr<App> build(std::unique_ptr<manifest::Context> context,
                                           std::unique_ptr<Backend> backend);

 private:
  std::unordered_map<std::type_index, std::shared_ptr<void>> states_;
  std::vector<std::unique_ptr<Service>> services_;
  AppCommandHandler handler_;
  SetupHook setup_;
  std::vector<WindowListener> listeners_;
  std::shared_ptr<UrlOpener> opener_;
};

// Raised when the windows cannot be created once the event loop is ready.
class SetupError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class App final : public AppHandle, private BackendHost, private WindowControl {
 public:
  App(std::unique_ptr<manifest::Context> context, std::unique_ptr<Backend> backend);
  ~App() override;

  // Creates the configured windows, runs the setup hook (only on the first call), then the
  // event loop. Returns the exit code; throws SetupError when a window cannot be created.
  int run();

  [[nodiscard]] const manifest::Context& context() const override { return *context_; }
  void exit(int code) override;
  void emit(std::string_view event, const Json& payload) override;
  bool focus_window(std::string_view label) override;
  std::shared_ptr<MainThread> main_thread() override { return main_thread_; }
  void call_page(std::uint64_t callback, const Json& message) override;

  [[nodiscard]] EventHub& events() { return events_; }
  // The backend-facing side, for tests that drive the application without a window system.
  [[nodiscard]] BackendHost& backend_host() { return *this; }

 private:
  friend class AppBuilder;
  void on_ipc(BridgeRequest request, std::function<void(BridgeResponse)> respond) override;
  std::optional<manifest::AssetResponse> on_asset(std::string_view uri) override;
  bool on_close_requested(std::string_view label) override;
  void on_window_destroyed(std::string_view label) override;
  void on_page_started(std::string_view label) override;
  void on_open_outside(std::string_view uri) override;
  void on_drag(std::string_view label, const DragEvent& event) override;
  bool destroy_later(std::string_view label) override;

  // Forwards to the backend until the application goes.
  class MainThreadGate final : public MainThread {
   public:
    explicit MainThreadGate(Backend* backend) : backend_(backend) {}
    void post(Task task) override;
    void post_delayed(unsigned milliseconds, Task task) override;
    void close();

   private:
    std::mutex mutex_;
    Backend* backend_;
  };

  std::unique_ptr<manifest::Context> context_;
  std::unique_ptr<Backend> backend_;
  std::shared_ptr<MainThreadGate> main_thread_;
  Bridge bridge_;
  EventHub events_;
  std::vector<std::unique_ptr<Service>> services_;
  SetupHook setup_;
  std::vector<WindowListener> listeners_;
  std::shared_ptr<UrlOpener> opener_;
  // Compiled once: the permission list never changes while the program runs.
  manifest::UrlScope opener_scope_;
  // The compiled policy as served. It names the bridge's plain-HTTP address, which this build
  // never uses and WebKit would send to the machine's own port 80: that source is left out.
  std::string served_policy_;
  int exit_code_ = 0;
};

}  // namespace vantile::shell
