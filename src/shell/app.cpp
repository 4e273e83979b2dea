#include "app.hpp"

#include <stdexcept>
#include <utility>

namespace vantile::shell {

AppBuilder& AppBuilder::service(std::unique_ptr<Service> service) {
  services_.push_back(std::move(service));
  return *this;
}

AppBuilder& AppBuilder::invoke_handler(AppCommandHandler handler) {
  handler_ = std::move(handler);
  return *this;
}

AppBuilder& AppBuilder::setup(SetupHook hook) {
  if (setup_) throw std::logic_error("el gancho de arranque ya está registrado");
  setup_ = std::move(hook);
  return *this;
}

AppBuilder& AppBuilder::on_window_event(WindowListener listener) {
  listeners_.push_back(std::move(listener));
  return *this;
}

AppBuilder& AppBuilder::url_opener(std::shared_ptr<UrlOpener> opener) {
  opener_ = std::move(opener);
  return *this;
}

std::unique_ptr<App> AppBuilder::build(std::unique_ptr<manifest::Context> context,
                                       std::unique_ptr<Backend> backend) {
  auto app = std::make_unique<App>(std::move(context), std::move(backend));
  app->states_ = std::move(states_);
  app->setup_ = std::move(setup_);
  app->listeners_ = std::move(listeners_);
  app->opener_ = std::move(opener_);
  app->backend_->init();
  for (auto& s : services_) {
    s->setup(*app);
    if (auto m = s->module()) app->bridge_.add_module(std::move(m));
    app->services_.push_back(std::move(s));
  }
  if (handler_) {
    App* raw = app.get();
    app->bridge_.set_command_handler(
        [raw, handler = std::move(handler_)](const Call& call, const Reply& reply) {
          return handler(*raw, call, reply);
        });
  }
  return app;
}

App::App(std::unique_ptr<manifest::Context> context, std::unique_ptr<Backend> backend)
    : context_(std::move(context)),
      backend_(std::move(backend)),
      main_thread_(std::make_shared<MainThreadGate>(backend_.get())),
      bridge_(context_->authority),
      opener_scope_(context_->authority.opener_scope()),
      served_policy_(
          manifest::without_source(context_->config.security.csp, "http://ipc.localhost")) {
  events_.set_runner([this](const std::string& script) {
    if (backend_) backend_->run_script("main", script);
  });
  bridge_.add_module(std::make_shared<EventModule>(events_));
  bridge_.add_module(std::make_shared<WindowModule>(static_cast<WindowControl&>(*this)));
}

App::~App() {
  // Workers still running hand their answers to nobody from now on.
  main_thread_->close();
  // The services go before the backend: their workers finish while it still exists.
  services_.clear();
  // The backend goes next: its workers may still read the context while it winds down.
  backend_.reset();
}

void App::MainThreadGate::post(Task task) {
  std::lock_guard lock(mutex_);
  if (backend_ != nullptr) backend_->post(std::move(task));
}

void App::MainThreadGate::post_delayed(unsigned milliseconds, Task task) {
  std::lock_guard lock(mutex_);
  if (backend_ != nullptr) backend_->post_delayed(milliseconds, std::move(task));
}

void App::MainThreadGate::close() {
  std::lock_guard lock(mutex_);
  backend_ = nullptr;
}

int App::run() {
  for (const auto& w : context_->config.windows) {
    if (!w.create) continue;
    try {
      backend_->create_window(w, *context_, *this);
    } catch (const std::exception& e) {
      throw SetupError(e.what());
    }
  }
  if (auto hook = std::exchange(setup_, nullptr)) hook(*this);
  backend_->run();
  return exit_code_;
}

void App::exit(int code) {
  exit_code_ = code;
  backend_->quit();
}

void App::emit(std::string_view event, const Json& payload) {
  events_.emit(event, payload);
}

void App::call_page(std::uint64_t callback, const Json& message) {
  backend_->run_script("main", EventHub::callback_script(callback, message));
}

bool App::focus_window(std::string_view label) {
  return backend_->focus(label);
}

void App::on_ipc(BridgeRequest request, std::function<void(BridgeResponse)> respond) {
  bridge_.handle(std::move(request), std::move(respond));
}

std::optional<manifest::AssetResponse> App::on_asset(std::string_view uri) {
  return context_->assets.resolve(uri, manifest::kAppOrigin, served_policy_);
}

bool App::on_close_requested(std::string_view label) {
  for (auto& l : listeners_) l(*this, label, WindowEvent::CloseRequested);
  // While the page listens for the close request, it decides when the window goes.
  if (events_.has_listener(kCloseRequested)) {
    events_.emit(kCloseRequested, nullptr);
    return true;
  }
  return false;
}

void App::on_window_destroyed(std::string_view label) {
  for (auto& l : listeners_) l(*this, label, WindowEvent::Destroyed);
}

void App::on_page_started(std::string_view /*label*/) {
  events_.clear();
  bridge_.page_reset();
}

void App::on_open_outside(std::string_view uri) {
  // The backend has already kept the window where it is; only the opener's scope decides
  // whether the link leaves the program at all. Anything else is dropped without a word.
  if (!opener_) return;
  try {
    // The opener gets the normalised text: the one the scope was checked on.
    opener_->open(opener_scope_.check_open(uri).serialize());
  } catch (const manifest::ScopeError&) {
    // Outside the scope: dropped.
  }
}

void App::on_drag(std::string_view /*label*/, const DragEvent& event) {
  events_.emit(drag_event_name(event), drag_event_payload(event));
}

bool App::destroy_later(std::string_view label) {
  return backend_->destroy_later(label);
}

}  // namespace vantile::shell
