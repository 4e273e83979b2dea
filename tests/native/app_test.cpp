// The assembled application on an in-memory backend: the order of assembly, the setup hook,
// close with hold-back, destroy, exit code, and the start-up thread.
#include "app.hpp"

#include <gtest/gtest.h>
#include <pthread.h>

#include <thread>
#include <type_traits>

#include "host.hpp"
#include "memory_opener.hpp"
#include "navigation.hpp"
#include "startup.hpp"
#include "states.hpp"

using namespace vantile;
using namespace vantile::shell;

namespace {

class FakeBackend : public Backend {
 public:
  struct Log {
    std::vector<std::string> scripts;
    std::vector<std::string> destroyed;
    std::vector<std::string> created;
    // What the backend and the application's parts did, in order.
    std::vector<std::string> steps;
    bool quit = false;
    bool fail_window = false;
    bool fail_init = false;
  };
  explicit FakeBackend(Log& log) : log_(log) {}
  void init() override {
    if (log_.fail_init) throw std::runtime_error("sin pantalla");
    log_.steps.emplace_back("init");
  }
  void create_window(const manifest::WindowConfig& c, const manifest::Context&,
                     BackendHost& host) override {
    if (log_.fail_window) throw std::runtime_error("sin vista web");
    log_.created.push_back(c.label);
    log_.steps.push_back("window " + c.label);
    host_ = &host;
  }
  void run() override { log_.steps.emplace_back("loop"); }
  void quit() override { log_.quit = true; }
  void run_script(std::string_view, const std::string& s) override { log_.scripts.push_back(s); }
  bool destroy_later(std::string_view label) override {
    if (label != "main") return false;
    log_.destroyed.emplace_back(label);
    return true;
  }
  bool focus(std::string_view label) override { return label == "main"; }
  void post(Task task) override { main.post(std::move(task)); }
  void post_delayed(unsigned ms, Task task) override { main.post_delayed(ms, std::move(task)); }
  ManualMainThread main;

 private:
  Log& log_;
  BackendHost* host_ = nullptr;
};

// The services' folders and socket, away from the user's own.
host::Platform test_platform() {
  static const std::string root = [] {
    char pattern[] = "/tmp/vantile-app-test-XXXXXX";
    return std::string(::mkdtemp(pattern));
  }();
  host::Platform p;
  p.data_dir = root + "/data";
  p.instance_socket = root + "/instance-" + std::to_string(::getpid()) + ".sock";
  return p;
}

std::unique_ptr<App> make_app(FakeBackend::Log& log) {
  return host::assemble(host::Args{"/usr/bin/vantile", "portada.vantile"}, test_platform())
      .build(manifest::build_app_context(manifest::EmbeddedTable{}),
             std::make_unique<FakeBackend>(log));
}

BridgeResponse call(App& app, const std::string& key, const std::string& body) {
  BridgeRequest r;
  r.method = "POST";
  r.uri = "ipc://localhost/" + key;
  r.body = body;
  r.page_uri = "vantile://localhost/index.html";
  r.window_label = "main";
  BridgeResponse out;
  app.backend_host().on_ipc(r, [&](BridgeResponse resp) { out = std::move(resp); });
  return out;
}

// Records what the host registers, in order, without building anything.
struct RecordingBuilder {
  std::vector<std::string> steps;
  SetupHook hook;

  template <class T>
  RecordingBuilder& manage(std::shared_ptr<T> state) {
    if constexpr (std::is_same_v<T, host::OauthState>) {
      bool full = false;
      (void)state->slot.with([&](auto& held) { full = held.has_value(); });
      steps.emplace_back(full ? "OauthState (full)" : "OauthState");
    } else if constexpr (std::is_same_v<T, host::PendingOpen>) {
      bool full = false;
      (void)state->slot.with([&](auto& held) { full = held.has_value(); });
      steps.emplace_back(full ? "PendingOpen (full)" : "PendingOpen");
    } else {
      steps.emplace_back("unknown state");
    }
    return *this;
  }
  RecordingBuilder& service(std::unique_ptr<Service> s) {
    steps.push_back("service " + std::string(s->name()));
    return *this;
  }
  RecordingBuilder& invoke_handler(const AppCommandHandler& h) {
    steps.emplace_back(h ? "command handler" : "empty command handler");
    return *this;
  }
  RecordingBuilder& setup(SetupHook h) {
    steps.emplace_back(h ? "setup hook" : "empty setup hook");
    hook = std::move(h);
    return *this;
  }
  RecordingBuilder& on_window_event(const WindowListener& l) {
    steps.emplace_back(l ? "window listener" : "empty window listener");
    return *this;
  }
};

TEST(Assembly, RegistersStatesHandlerSetupHookAndListenerInThatOrder) {
  RecordingBuilder builder;
  host::assemble(builder, host::Args{"/usr/bin/vantile", "portada.vantile"}, test_platform());
  EXPECT_EQ(builder.steps, (std::vector<std::string>{
                               "OauthState", "PendingOpen", "service opener", "service dialog",
                               "service fs", "service http", "service store", "command handler",
                               "service deep-link", "service updater", "service process",
                               "service single-instance", "setup hook", "window listener"}));
}

// A service that notes when the application sets it up.
class NotingService : public Service {
 public:
  NotingService(std::string name, std::vector<std::string>& steps)
      : name_(std::move(name)), steps_(steps) {}
  [[nodiscard]] std::string_view name() const override { return name_; }
  void setup(AppHandle& /*app*/) override { steps_.push_back("service " + name_); }

 private:
  std::string name_;
  std::vector<std::string>& steps_;
};

TEST(App, SetupHookRunsOnceOnTheCallingThreadAfterTheWindowAndBeforeTheLoop) {
  FakeBackend::Log log;
  int calls = 0;
  std::thread::id hook_thread;
  AppBuilder builder;
  builder.service(std::make_unique<NotingService>("a", log.steps))
      .service(std::make_unique<NotingService>("b", log.steps))
      .setup([&](AppHandle& app) {
        ++calls;
        hook_thread = std::this_thread::get_id();
        log.steps.emplace_back("hook");
        // The window exists, so the hook can reach it.
        EXPECT_TRUE(app.focus_window("main"));
      });
  EXPECT_THROW(builder.setup([](AppHandle&) {}), std::logic_error);
  auto app = builder.build(manifest::build_app_context(manifest::EmbeddedTable{}),
                           std::make_unique<FakeBackend>(log));
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(app->run(), 0);
  EXPECT_EQ(log.steps, (std::vector<std::string>{"init", "service a", "service b", "window main",
                                                 "hook", "loop"}));
  EXPECT_EQ(hook_thread, std::this_thread::get_id());

  (void)app->run();
  EXPECT_EQ(calls, 1);
}

TEST(App, SetupHookDoesNotRunWhenTheWindowCannotBeCreated) {
  FakeBackend::Log log;
  log.fail_window = true;
  bool ran = false;
  AppBuilder builder;
  builder.setup([&](AppHandle&) { ran = true; });
  auto app = builder.build(manifest::build_app_context(manifest::EmbeddedTable{}),
                           std::make_unique<FakeBackend>(log));
  EXPECT_THROW(app->run(), SetupError);
  EXPECT_FALSE(ran);
}

TEST(App, RunCreatesTheMainWindowAndRegistersBothStates) {
  FakeBackend::Log log;
  auto app = make_app(log);
  EXPECT_EQ(app->run(), 0);
  EXPECT_EQ(log.created, std::vector<std::string>{"main"});
  EXPECT_NO_THROW((void)app->state<host::PendingOpen>());
  EXPECT_NO_THROW((void)app->state<host::OauthState>());
}

TEST(App, WindowAndBuildFailuresSurface) {
  FakeBackend::Log log;
  log.fail_window = true;
  EXPECT_THROW(make_app(log)->run(), SetupError);
  FakeBackend::Log no_display;
  no_display.fail_init = true;
  EXPECT_THROW((void)make_app(no_display), std::runtime_error);
}

TEST(App, CloseClosesAtOnceWithoutAListener) {
  FakeBackend::Log log;
  auto app = make_app(log);
  (void)app->run();
  EXPECT_FALSE(app->backend_host().on_close_requested("main"));
  EXPECT_TRUE(log.scripts.empty());
}

TEST(App, CloseIsHeldBackWhileThePageListensThenThePageDestroys) {
  FakeBackend::Log log;
  auto app = make_app(log);
  (void)app->run();
  ASSERT_EQ(call(*app, "plugin%3Aevent%7Clisten",
                 R"({"event":"vantile://close-requested","target":{"kind":"Any"},"handler":3})")
                .status,
            200);
  EXPECT_TRUE(app->backend_host().on_close_requested("main"));
  ASSERT_EQ(log.scripts.size(), 1u);
  EXPECT_NE(log.scripts[0].find("__dispatch(3, {\"event\":\"vantile://close-requested\""),
            std::string::npos);

  EXPECT_EQ(call(*app, "plugin%3Awindow%7Cdestroy", R"({"label":"main"})").status, 200);
  EXPECT_EQ(log.destroyed, std::vector<std::string>{"main"});
  EXPECT_EQ(call(*app, "plugin%3Awindow%7Cdestroy", R"({"label":"otra"})").body,
            "ventana desconocida: otra");
  EXPECT_EQ(call(*app, "plugin%3Awindow%7Cclose", "{}").body,
            "Command plugin:window|close not allowed by ACL");

  // A new page starts without listeners: the next close goes through.
  app->backend_host().on_page_started("main");
  EXPECT_FALSE(app->backend_host().on_close_requested("main"));
}

TEST(App, OnlyDestroyingMainEndsTheProgramWithZero) {
  FakeBackend::Log log;
  auto app = make_app(log);
  app->backend_host().on_window_destroyed("Main");
  app->backend_host().on_window_destroyed("main2");
  EXPECT_FALSE(log.quit);
  app->backend_host().on_window_destroyed("main");
  EXPECT_TRUE(log.quit);
  EXPECT_EQ(app->run(), 0);
}

TEST(App, OwnCommandsOutsideTheTenAreNotFound) {
  FakeBackend::Log log;
  auto app = make_app(log);
  EXPECT_EQ(call(*app, "take_pending_opens", "{}").body, "Command take_pending_opens not found");
}

TEST(DragDrop, LocalPathsOfAUriListInOrder) {
  EXPECT_EQ(paths_from_uri_list("# comentario\r\nfile:///home/ana/Portada%20final.png\r\n"
                                "file://localhost/tmp/a.vantile\r\n"
                                "https://example.com/x.png\r\nfile://otro-equipo/x.png\r\n"
                                "file:///tmp/bad%00name\r\nfile:///tmp/%C3%B1.gif"),
            (std::vector<std::string>{"/home/ana/Portada final.png", "/tmp/a.vantile",
                                      "/tmp/\xC3\xB1.gif"}));
}

TEST(DragDrop, EventsReachTheListenersWithPathsAndPosition) {
  FakeBackend::Log log;
  auto app = make_app(log);
  (void)call(*app, "plugin%3Aevent%7Clisten",
             R"({"event":"vantile://drag-drop","target":{"kind":"Any"},"handler":5})");
  DragEvent drop;
  drop.kind = DragEvent::Drop;
  drop.paths = {"/tmp/a.png"};
  drop.x = 10;
  drop.y = 20.5;
  app->backend_host().on_drag("main", drop);
  DragEvent over;
  over.kind = DragEvent::Over;
  app->backend_host().on_drag("main", over);  // nobody listens
  ASSERT_EQ(log.scripts.size(), 1u);
  EXPECT_NE(
      log.scripts[0].find(
          R"("payload":{"paths":["/tmp/a.png"],"position":{"x":10.0,"y":20.5},"type":"drop"})"),
      std::string::npos)
      << log.scripts[0];
  EXPECT_EQ(drag_event_payload(DragEvent{DragEvent::Leave, {"/x"}, 1, 2}),
            Json({{"type", "leave"}}));
}

TEST(Navigation, OnlyTheAppOriginStaysInTheWindow) {
  struct Case {
    const char* uri;
    Navigation expected;
  };
  for (const Case& c :
       std::initializer_list<Case>{{"vantile://localhost/index.html", Navigation::Allow},
                                   {"vantile://localhost/", Navigation::Allow},
                                   {"VANTILE://LOCALHOST/index.html", Navigation::Allow},
                                   {"vantile://localhost.evil.net/", Navigation::Refuse},
                                   {"vantile://evil@localhost/", Navigation::Refuse},
                                   {"vantile://localhost:8080/", Navigation::Refuse},
                                   {"https://open.spotify.com/track/1", Navigation::OpenOutside},
                                   {"http://example.com/", Navigation::OpenOutside},
                                   {"mailto:hola@vantile.app", Navigation::OpenOutside},
                                   {"file:///home/ana/portada.png", Navigation::Refuse},
                                   {"javascript:alert(1)", Navigation::Refuse},
                                   {"data:text/html,<p>x</p>", Navigation::Refuse},
                                   {"about:blank", Navigation::Refuse},
                                   {"ipc://localhost/take_pending_open", Navigation::Refuse},
                                   {"", Navigation::Refuse}}) {
    EXPECT_EQ(decide_navigation(c.uri), c.expected) << c.uri;
  }
}

// What the web view's checks hand on, and what then leaves the program: the window keeps its
// page either way, and only what the opener's scope allows reaches the user's default program.
TEST(Navigation, OnlyWebAndMailLinksInTheOpenerScopeReachTheOpener) {
  struct Case {
    const char* uri;
    Navigation navigation;
    bool opened;
  };
  for (const Case& c : std::initializer_list<Case>{
           {"https://open.spotify.com/track/1?si=a#t", Navigation::OpenOutside, true},
           {"http://example.com:8080/", Navigation::OpenOutside, true},
           {"mailto:hola@vantile.app?subject=Portada", Navigation::OpenOutside, true},
           {"tel:+34600000000", Navigation::OpenOutside, true},
           // Looks like example.com, goes to evil.net: the scope refuses user-info.
           {"http://example.com@evil.net/", Navigation::OpenOutside, false},
           {"https://ana:secreto@example.com/", Navigation::OpenOutside, false},
           {"http:example.com", Navigation::Refuse, false},
           {"file:///home/ana/portada.png", Navigation::Refuse, false},
           {"javascript:alert(1)", Navigation::Refuse, false},
           {"data:text/html,<p>x</p>", Navigation::Refuse, false},
           {"ftp://example.com/", Navigation::Refuse, false},
           {"vantile://localhost/index.html", Navigation::Allow, false}}) {
    EXPECT_EQ(decide_navigation(c.uri), c.navigation) << c.uri;
    FakeBackend::Log log;
    auto opener = std::make_shared<MemoryUrlOpener>();
    AppBuilder builder;
    builder.url_opener(opener);
    auto app = builder.build(manifest::build_app_context(manifest::EmbeddedTable{}),
                             std::make_unique<FakeBackend>(log));
    // A backend that hands on more than it should still opens nothing outside the scope.
    app->backend_host().on_open_outside(c.uri);
    EXPECT_EQ(opener->opened(),
              c.opened ? std::vector<std::string>{c.uri} : std::vector<std::string>{})
        << c.uri;
  }
}

TEST(Navigation, WithoutAnOpenerLinksAreDropped) {
  FakeBackend::Log log;
  auto app = make_app(log);
  app->backend_host().on_open_outside("https://example.com/");
  EXPECT_TRUE(log.scripts.empty());
  EXPECT_TRUE(log.destroyed.empty());
}

TEST(Startup, RunsTheBodyOnAThreadWithAnEightMebibyteStack) {
  std::size_t stack = 0;
  pthread_t body_thread{};
  auto result = host::run_startup_thread([&] {
    pthread_attr_t attr;
    pthread_getattr_np(pthread_self(), &attr);
    pthread_attr_getstacksize(&attr, &stack);
    pthread_attr_destroy(&attr);
    body_thread = pthread_self();
    return manifest::context_thread_body(manifest::EmbeddedTable{});
  });
  ASSERT_TRUE(std::holds_alternative<std::unique_ptr<manifest::Context>>(result));
  EXPECT_GE(stack, host::kStartupStackBytes);
  EXPECT_EQ(pthread_equal(body_thread, pthread_self()), 0);
}

TEST(Startup, AFailingBodyReportsItsMessage) {
  auto result = host::run_startup_thread(
      []() -> std::unique_ptr<manifest::Context> { throw std::invalid_argument("patrón roto"); });
  auto* failure = std::get_if<host::StartupFailure>(&result);
  ASSERT_NE(failure, nullptr);
  EXPECT_FALSE(failure->thread_not_created);
  EXPECT_EQ(failure->message, "patrón roto");
}

}  // namespace
