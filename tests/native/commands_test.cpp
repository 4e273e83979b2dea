// The program's own commands through the bridge: names, arguments and their messages, grants,
// the project hand-over and the answers of the asynchronous commands.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <future>
#include <stdexcept>
#include <thread>

#include "../../src/commands/dispatch.hpp"
#include "../../src/commands/grants.hpp"
#include "../../src/handover/handover.hpp"
#include "command_harness.hpp"
#include "host.hpp"
#include "test_support.hpp"

using namespace vantile;
using namespace vantile::testing;
using namespace std::chrono_literals;

namespace {

// One reply as the tests compare it: the defaulted equality takes status and body together, so a
// right message with the wrong status still fails. The zero status is what a call without a reply
// leaves, so it matches neither a 200 nor a 400.
struct Answer {
  int status = 0;
  std::string body;
  bool operator==(const Answer&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Answer& a) {
  return os << a.status << " " << a.body;
}

// A pool that can never start anything, as when no thread can be created.
class RefusingPool final : public commands::BlockingPool {
 public:
  // Throws before the task is looked at, so the task is dropped without running. The caller has to
  // turn the exception into the command's answer, or the page would be left waiting.
  void spawn(std::function<void()>) override {
    throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
  }
};

// A store whose calls fail the way a crashed library would, not with a store error.
class ThrowingStore final : public secrets::SecretStore {
 public:
  std::optional<std::string> read(const std::string&) override {
    throw std::runtime_error("fallo interno");
  }
  void write(const std::string&, const std::string&) override {}
  void remove(const std::string&) override {}
};

class Commands : public ::testing::Test {
 protected:
  void SetUp() override { rebuild({"/usr/bin/vantile"}); }

  // Replaces the whole application: OauthState, PendingOpen and the file-system service are new
  // objects, while the store, the queue, the log and env carry over. Entries that an earlier
  // application left in the log would therefore still be counted.
  void rebuild(host::Args args) {
    shell::AppBuilder builder;
    builder.manage(std::make_shared<host::OauthState>());
    builder.manage(std::make_shared<host::PendingOpen>());
    // The grants go to the file-system service's own scope: it is set up as the host does.
    builder.service(std::make_unique<shell::FsService>(data.path()));
    // Passes the fixture's env at the moment of the call, so a test can swap env.pool or
    // env.secrets and the next command uses it without a rebuild. Capturing this ties the
    // application to the fixture's lifetime.
    builder.invoke_handler(
        [this](shell::AppHandle& a, const shell::Call& c, const shell::Reply& r) {
          return commands::dispatch_command(a, c, r, env);
        });
    // The arguments are moved into the closure because setup runs later, from run() and not from
    // build(); a reference to them would be dangling by then. A relative project is resolved
    // against "/home/ana".
    builder.setup([args = std::move(args)](shell::AppHandle& a) {
      handover::open_project_from_args(a, args, "/home/ana");
    });
    app = builder.build(manifest::build_app_context(manifest::EmbeddedTable{}),
                        std::make_unique<QueueBackend>(queue, log));
  }

  // Sends one command and pumps the main queue on this thread until the reply is there, which
  // commands that post their reply back from a worker depend on. After five seconds without one it
  // records a failure and returns the status 0 answer, so the test goes on instead of hanging.
  Answer answer(const std::string& key, const std::string& body) {
    PendingCall call = send(*app, key, body);
    EXPECT_TRUE(queue->pump_until([&] { return call.answered(); }, 5s)) << key << " " << body;
    // The response is empty until the call is answered, so it must not be dereferenced after a
    // timeout.
    if (!call.answered()) return {};
    return {(*call.response)->status, (*call.response)->body};
  }

  // Has to run before the hand-over whose events are counted. Handler 7 is the number that
  // open_events looks for in the scripts. A failed ASSERT leaves only this helper, and the calling
  // test continues.
  void listen_for_open() {
    ASSERT_EQ(answer("plugin:event|listen",
                     R"({"event":"project-open-requested","target":{"kind":"Any"},"handler":7})")
                  .status,
              200);
  }

  // The deliveries of "project-open-requested" to the page's handler 7, each with a null payload.
  [[nodiscard]] std::size_t open_events() const {
    std::size_t n = 0;
    for (const auto& s : log->scripts) {
      if (s.find("project-open-requested") == std::string::npos) continue;
      EXPECT_EQ(s.rfind("window.__VANTILE_IPC__.__dispatch(7, ", 0), 0U) << s;
      EXPECT_NE(s.find(R"("payload":null)"), std::string::npos) << s;
      ++n;
    }
    return n;
  }

  support::TempDir data;
  std::shared_ptr<MainQueue> queue = std::make_shared<MainQueue>();
  std::shared_ptr<QueueBackend::Log> log = std::make_shared<QueueBackend::Log>();
  std::shared_ptr<secrets::MemorySecretStore> store =
      std::make_shared<secrets::MemorySecretStore>();
  commands::CommandEnv env{store, std::make_shared<commands::ThreadPerTaskPool>()};
  // Last member, so it is destroyed first, while the queue, the log, env and the data folder still
  // exist.
  std::unique_ptr<shell::App> app;
};

const Answer kNull{200, "null"};

Answer refused(const std::string& message) {
  return {400, message};
}

TEST_F(Commands, EachCommandAnswersAndBadArgumentsAreRefusedByName) {
  struct Case {
    std::string key;
    std::string body;
    Answer expected;
  };
  const std::string bad = "argumentos no válidos: ";
  // All rows run in order on one application. No oauth_start comes first, so a well-formed
  // oauth_wait still has nothing to wait for. Unknown fields such as extra are ignored; 0.0 is
  // refused although its value is whole, since it is written as a fraction. The NUL in the
  // expected text is added as a one-character string because a plain literal would end there.
  const std::vector<Case> cases = {
      {"take_pending_open", "{}", kNull},
      {"allow_project_file", R"({"path":"/home/ana/disco.vantile","extra":1})", kNull},
      {"allow_image_file", R"({"path":"/home/ana/foto.JPG"})", kNull},
      {"allow_export_file", R"({"path":"/home/ana/portada 1080x1080.png"})", kNull},
      {"oauth_cancel", "{}", kNull},
      {"oauth_wait", R"({"timeoutSecs":1})", refused("No hay ninguna espera de OAuth abierta")},
      {"secret_get", R"({"key":"google-refresh-token"})", kNull},
      {"secret_set", R"({"key":"k","value":"v"})", kNull},
      {"secret_delete", R"({"key":"k"})", kNull},
      // Missing, mistyped and out-of-range arguments.
      {"allow_project_file", "{}", refused(bad + "allow_project_file necesita path (texto)")},
      {"allow_image_file", R"({"path":42})",
       refused(bad + "allow_image_file necesita path (texto)")},
      {"allow_export_file", R"({"path":null})",
       refused(bad + "allow_export_file necesita path (texto)")},
      {"oauth_wait", "{}", refused(bad + "oauth_wait necesita timeoutSecs (entero sin signo)")},
      {"oauth_wait", R"({"timeoutSecs":-1})",
       refused(bad + "oauth_wait necesita timeoutSecs (entero sin signo)")},
      {"oauth_wait", R"({"timeoutSecs":1.5})",
       refused(bad + "oauth_wait necesita timeoutSecs (entero sin signo)")},
      {"oauth_wait", R"({"timeoutSecs":0.0})",
       refused(bad + "oauth_wait necesita timeoutSecs (entero sin signo)")},
      {"oauth_wait", R"({"timeoutSecs":"300"})",
       refused(bad + "oauth_wait necesita timeoutSecs (entero sin signo)")},
      {"secret_get", R"({"clave":"k"})", refused(bad + "secret_get necesita key (texto)")},
      {"secret_set", R"({"key":"k"})", refused(bad + "secret_set necesita value (texto)")},
      {"secret_set", R"({"key":"k","value":["v"]})",
       refused(bad + "secret_set necesita value (texto)")},
      {"secret_delete", R"({"key":true})", refused(bad + "secret_delete necesita key (texto)")},
      // A NUL would cut the key short in the store: "a\0b" must not become "a".
      {"secret_set", R"({"key":"a\u0000b","value":"v"})",
       refused("No se pudo acceder a «a" + std::string(1, '\0') +
               "b» en el llavero: la clave contiene un carácter nulo")},
      // Names are compared exactly.
      {"Allow_project_file", R"({"path":"/a.vantile"})",
       refused("Command Allow_project_file not found")},
      {"allow_project_files", R"({"path":"/a.vantile"})",
       refused("Command allow_project_files not found")},
      {"oauth", "{}", refused("Command oauth not found")},
  };
  for (const auto& c : cases)
    EXPECT_EQ(answer(c.key, c.body), c.expected) << c.key << " " << c.body;
  // The refused secret_set wrote nothing; the good one wrote exactly its value.
  EXPECT_EQ(store->entries(), (std::map<std::string, std::string>{}));
}

TEST_F(Commands, OnlyTheTablesNamesAreKnownAndEachOneRuns) {
  // The names the page calls, in the table's order.
  const std::vector<std::string_view> names = {
      "take_pending_open", "allow_project_file", "allow_image_file", "allow_export_file",
      "oauth_start",       "oauth_wait",         "oauth_cancel",     "secret_get",
      "secret_set",        "secret_delete"};
  ASSERT_EQ(commands::command_names(), names);
  for (std::string_view name : names) {
    std::string key(name);
    // An empty object is enough to tell a known name: allow_project_file then answers with its own
    // argument error, which differs from the "not found" text.
    Answer got = answer(key, "{}");
    EXPECT_NE(got.status, 0) << key;
    EXPECT_NE(got, refused("Command " + key + " not found"));
  }
  ASSERT_EQ(answer("oauth_cancel", "{}"), kNull);

  // A name beside the secret commands is refused and touches no entry.
  ASSERT_EQ(answer("secret_set", R"({"key":"k","value":"v"})"), kNull);
  // These share the secret_ prefix with real commands and name the stored key with another value,
  // so a loose match on the prefix would change or remove k.
  for (std::string name : {"secret_clear", "secret_remove", "secret_", "secret_getall"}) {
    EXPECT_EQ(answer(name, R"({"key":"k","value":"w"})"),
              refused("Command " + name + " not found"));
  }
  EXPECT_EQ(store->entries(), (std::map<std::string, std::string>{{"k", "v"}}));
}

TEST_F(Commands, GrantsOpenExactlyThePathsTheyName) {
  struct Case {
    std::string key;
    std::string path;
    std::string failure;              // empty: granted
    std::vector<std::string> opened;  // what the file-system scope now lets through
    std::vector<std::string> closed;  // what it still refuses
  };
  // Rows share one application and their grants add up, so a path listed as closed must not be one
  // that an earlier row opened. For disco.vantile.bak the last eight characters are "tile.bak",
  // hence the refusal; "antile" has six characters, fewer than ".vantile" needs. Images are judged
  // by the file name's extension instead, so "/fotos/.png" has none. Only project files get the
  // ".tmp" neighbour.
  const std::vector<Case> cases = {
      {"allow_project_file",
       "/home/ana/Proyectos/disco.vantile",
       "",
       {"/home/ana/Proyectos/disco.vantile", "/home/ana/Proyectos/disco.vantile.tmp"},
       {"/home/ana/Proyectos", "/home/ana/Proyectos/otro.vantile",
        "/home/ana/Proyectos/disco.vantile.bak"}},
      {"allow_project_file",
       "/home/ana/DISCO.VANTILE",
       "",
       {"/home/ana/DISCO.VANTILE", "/home/ana/DISCO.VANTILE.tmp"},
       {}},
      {"allow_project_file", "/home/ana/copia.Vantile", "", {"/home/ana/copia.Vantile"}, {}},
      {"allow_project_file",
       "/home/ana/disco.vantile.bak",
       "No es un archivo .vantile: /home/ana/disco.vantile.bak",
       {},
       {"/home/ana/disco.vantile.bak"}},
      {"allow_project_file", "/a/b.zip", "No es un archivo .vantile: /a/b.zip", {}, {"/a/b.zip"}},
      {"allow_project_file", "antile", "No es un archivo .vantile: antile", {}, {}},
      // The last eight characters decide, not the file name: a bare ".vantile" passes the test.
      {"allow_project_file", "/tmp/.vantile", "", {"/tmp/.vantile", "/tmp/.vantile.tmp"}, {}},
      // Wildcards are taken literally.
      {"allow_project_file",
       "/home/ana/*.vantile",
       "",
       {"/home/ana/*.vantile"},
       {"/home/ana/x.vantile"}},
      // The service refuses a relative path; its own text is the reason.
      {"allow_project_file",
       "disco.vantile",
       "No se pudo autorizar disco.vantile: forbidden path: disco.vantile",
       {},
       {}},
      {"allow_image_file", "/fotos/foto.JPG", "", {"/fotos/foto.JPG"}, {"/fotos/foto.JPG.tmp"}},
      {"allow_image_file", "/fotos/a.b.webp", "", {"/fotos/a.b.webp"}, {}},
      {"allow_image_file", "/fotos/imagen.Gif", "", {"/fotos/imagen.Gif"}, {}},
      {"allow_image_file",
       "/fotos/foto.tiff",
       "No es una imagen que Vantile sepa leer: /fotos/foto.tiff",
       {},
       {"/fotos/foto.tiff"}},
      {"allow_image_file",
       "/fotos/foto",
       "No es una imagen que Vantile sepa leer: /fotos/foto",
       {},
       {"/fotos/foto"}},
      {"allow_image_file",
       "/fotos/.png",
       "No es una imagen que Vantile sepa leer: /fotos/.png",
       {},
       {"/fotos/.png"}},
      {"allow_image_file",
       "foto.png",
       "No se pudo autorizar foto.png: forbidden path: foto.png",
       {},
       {}},
      {"allow_export_file",
       "/exportes/portada 1080x1350.jpeg",
       "",
       {"/exportes/portada 1080x1350.jpeg"},
       {"/exportes/portada 1080x1350.jpeg.tmp"}},
      {"allow_export_file",
       "portada.bmp",
       "Extensión no permitida para exportar: portada.bmp",
       {},
       {}},
  };
  for (const auto& c : cases) {
    shell::Json body = {{"path", c.path}};
    Answer got = answer(c.key, body.dump());
    EXPECT_EQ(got, c.failure.empty() ? kNull : refused(c.failure)) << c.key << " " << c.path;
    // The scope is asked directly, after refusals too: a refused command must not leave a grant
    // behind.
    for (const auto& p : c.opened) EXPECT_TRUE(granted(*app, p)) << c.path << " → " << p;
    for (const auto& p : c.closed) EXPECT_FALSE(granted(*app, p)) << c.path << " → " << p;
  }
  // Granting again changes nothing and still succeeds.
  EXPECT_EQ(answer("allow_image_file", R"({"path":"/fotos/foto.JPG"})"), kNull);
}

TEST_F(Commands, TheFileServiceTouchesWhatTheGrantsOpenedAndNothingElse) {
  support::TempDir outside;
  const std::string project = outside / "disco.vantile";
  support::write_text(project, "zip");
  // Granted through a link to the folder: the service sees the same file by its real name.
  const std::string link = outside / "enlace";
  std::filesystem::create_directory_symlink(outside.path(), link);
  auto fs = [&](const std::string& command, const std::string& path) {
    return answer("plugin:fs|" + command, shell::Json{{"path", path}}.dump());
  };
  EXPECT_EQ(fs("read_file", project), refused("forbidden path: " + project));
  EXPECT_EQ(answer("allow_project_file", shell::Json{{"path", link + "/disco.vantile"}}.dump()),
            kNull);
  EXPECT_EQ(fs("read_file", project), (Answer{200, "zip"}));
  // The temporary file does not exist yet, but its name is granted, so the service answers false.
  // The sibling below is refused instead, which shows that the scope is checked for exists too.
  EXPECT_EQ(fs("exists", project + ".tmp"), (Answer{200, "false"}));
  EXPECT_EQ(fs("exists", outside / "otro.vantile"),
            refused("forbidden path: " + (outside / "otro.vantile")));
  EXPECT_EQ(fs("read_dir", outside.path()), refused("forbidden path: " + outside.path()));
}

TEST_F(Commands, ALinkAlreadyAtTheTemporaryNameIsNeverGranted) {
  // A folder from elsewhere whose "<project>.tmp" points at another file: saving would write
  // the project into that file and then move it over the project.
  support::TempDir outside;
  const std::string victim = outside / "ajeno.txt";
  support::write_text(victim, "de otro");
  const std::string planted = outside / "disco.vantile";
  support::write_text(planted, "zip");
  std::filesystem::create_symlink(victim, planted + ".tmp");
  // A leftover temporary file is the program's own; a link at the project itself is the
  // user's choice.
  const std::string leftover = outside / "viejo.vantile";
  // Only the temporary file is created here, not viejo.vantile itself: the grant needs no existing
  // project, and a regular file at the temporary name is no obstacle.
  support::write_text(leftover + ".tmp", "a medias");
  const std::string linked = outside / "enlace.vantile";
  std::filesystem::create_symlink(planted, linked);

  // The project is granted first and its temporary second, so the refusal comes with the first
  // grant already made. The message names the project and then, in the service's own text, the
  // refused ".tmp" path.
  EXPECT_EQ(answer("allow_project_file", shell::Json{{"path", planted}}.dump()),
            refused("No se pudo autorizar el temporal de " + planted +
                    ": forbidden path: " + planted + ".tmp"));
  EXPECT_TRUE(granted(*app, planted)) << "the project itself stays granted";
  EXPECT_FALSE(granted(*app, planted + ".tmp"));
  EXPECT_FALSE(granted(*app, victim));
  EXPECT_EQ(answer("plugin:fs|read_file", shell::Json{{"path", planted + ".tmp"}}.dump()),
            refused("forbidden path: " + planted + ".tmp"));

  EXPECT_EQ(answer("allow_project_file", shell::Json{{"path", leftover}}.dump()), kNull);
  EXPECT_TRUE(granted(*app, leftover + ".tmp"));
  EXPECT_EQ(answer("allow_project_file", shell::Json{{"path", linked}}.dump()), kNull);
  EXPECT_TRUE(granted(*app, linked));
  EXPECT_EQ(support::read_text(victim), "de otro");
}

TEST(Grants, AFailedTemporaryGrantNamesTheProjectAndKeepsTheFirstGrant) {
  std::vector<std::string> done;
  // Throws before recording, so done holds just the paths that were really granted.
  commands::Granter refuse_tmp = [&](const std::string& path) {
    if (path.ends_with(".tmp")) throw std::runtime_error("sin permiso");
    done.push_back(path);
  };
  EXPECT_EQ(commands::allow_project_file(refuse_tmp, "/discos/a.vantile"),
            "No se pudo autorizar el temporal de /discos/a.vantile: sin permiso");
  EXPECT_EQ(done, std::vector<std::string>{"/discos/a.vantile"});
  // Fails at the first grant, so the message lacks "el temporal de" and names the file directly.
  commands::Granter refuse_all = [](const std::string&) { throw std::runtime_error("no"); };
  EXPECT_EQ(commands::allow_export_file(refuse_all, "/x/a.gif"),
            "No se pudo autorizar /x/a.gif: no");
}

TEST_F(Commands, ASecondLaunchHandsOverItsNewestProjectOnce) {
  listen_for_open();
  // Through the single-instance service's callback, as a later launch arrives.
  host::SecondInstanceCallback callback = &host::on_second_instance;
  // a.txt is skipped and primero.vantile becomes "/tmp/uno/primero.vantile". The next call
  // overwrites it in the single slot, so two launches give two events and two focus requests but
  // one path to take.
  callback(*app, {"/usr/bin/vantile", "a.txt", "primero.vantile"}, "/tmp/uno");
  handover::on_second_instance(*app, {"/usr/bin/vantile", "/discos/segundo.VANTILE"}, "/tmp/dos");
  EXPECT_EQ(open_events(), 2U);
  EXPECT_EQ(log->focused.size(), 2U);
  EXPECT_EQ(answer("take_pending_open", "{}"), (Answer{200, R"("/discos/segundo.VANTILE")"}));
  EXPECT_EQ(answer("take_pending_open", "{}"), kNull);

  // A relative path is the file next to where the later launch ran.
  handover::on_second_instance(*app, {"/usr/bin/vantile", "sub/disco.vantile"}, "/home/ana/");
  EXPECT_EQ(answer("take_pending_open", "{}"), (Answer{200, R"("/home/ana/sub/disco.vantile")"}));

  // Without a project argument nothing happens at all.
  for (const host::Args& args :
       std::vector<host::Args>{{},
                               {"/usr/bin/vantile"},
                               {"/opt/x.vantile"},
                               {"/usr/bin/vantile", "nota.txt", ".vantile"}}) {
    // Nothing to find in these: an empty list, a program path alone even when it ends in .vantile,
    // and ".vantile", which counts as a name without extension.
    handover::on_second_instance(*app, args, "/tmp");
  }
  // Two launches from the first part and one from the relative path make three; the four without a
  // project added none.
  EXPECT_EQ(open_events(), 3U);
  EXPECT_EQ(log->focused.size(), 3U);
  EXPECT_EQ(answer("take_pending_open", "{}"), kNull);
}

TEST_F(Commands, ALaterLaunchReachesTheHandOverThroughTheAssembledHostsSocket) {
  support::TempDir run;
  host::Platform platform;
  platform.data_dir = data.path();
  platform.instance_socket = run / "instance.sock";
  std::vector<int> exits;
  platform.exit_process = [&](int code) { exits.push_back(code); };
  shell::AppBuilder builder = host::assemble({"/usr/bin/vantile"}, platform);
  // Replaces the application that SetUp built by the assembled host, but keeps the test queue and
  // log in place of a real window.
  app = builder.build(manifest::build_app_context(manifest::EmbeddedTable{}),
                      std::make_unique<QueueBackend>(queue, log));
  listen_for_open();
  // Runs on another thread because this one must pump the queue for the launch to be handled;
  // handing over and pumping on one thread could block.
  auto handed = std::async(std::launch::async, [&] {
    return shell::hand_to_running_instance(
        platform.instance_socket, {{"/opt/vantile", "nota.txt", "Disco.vantile"}, "/home/ana/mús"});
  });
  EXPECT_TRUE(queue->pump_until([&] { return !log->focused.empty(); }, 10s));
  EXPECT_TRUE(handed.get());
  EXPECT_EQ(exits, std::vector<int>{});  // the running instance goes on
  EXPECT_EQ(open_events(), 1U);
  // nota.txt is passed over, and the folder's ú comes through the socket unchanged.
  EXPECT_EQ(answer("take_pending_open", "{}"), (Answer{200, R"("/home/ana/mús/Disco.vantile")"}));
  EXPECT_EQ(answer("take_pending_open", "{}"), kNull);
}

TEST_F(Commands, TheStartingArgumentsAreHandedOverWhenTheLoopIsReady) {
  // The first argument ends in .vantile but is the program path, so it is passed over; B.VANTILE
  // wins over c.vantile because it comes first.
  rebuild({"/home/ana/bin/vantile.vantile", "a.txt", "B.VANTILE", "c.vantile"});
  // Building alone stores nothing; the hand-over happens in the setup callback during run().
  EXPECT_EQ(answer("take_pending_open", "{}"), kNull);
  (void)app->run();
  EXPECT_EQ(answer("take_pending_open", "{}"), (Answer{200, R"("/home/ana/B.VANTILE")"}));
  EXPECT_EQ(answer("take_pending_open", "{}"), kNull);
  // One entry although two applications were built: the one from SetUp was replaced without having
  // run.
  EXPECT_EQ(log->focused, std::vector<std::string>{"main"});
}

TEST_F(Commands, ABrokenPendingLockStoresNothingButStillAnnouncesAndFocuses) {
  listen_for_open();
  handover::open_project(*app, "/discos/antes.vantile");
  auto& pending = app->state<handover::PendingOpen>();
  // An exception that leaves the callback while the slot is locked marks the slot as broken; from
  // then on it neither stores nor gives back a path.
  EXPECT_THROW(
      (void)pending.slot.with([](auto&) { throw std::runtime_error("fallo con el cerrojo"); }),
      std::runtime_error);
  handover::open_project(*app, "/discos/despues.vantile");
  EXPECT_EQ(open_events(), 2U);
  EXPECT_EQ(log->focused.size(), 2U);
  // Even "/discos/antes.vantile", stored before the failure, is no longer given out, and the
  // command answers null rather than an error.
  EXPECT_EQ(answer("take_pending_open", "{}"), kNull);
  EXPECT_EQ(answer("take_pending_open", "{}"), kNull);
}

TEST_F(Commands, AHandOverWithoutAWindowStillKeepsThePath) {
  log->has_main = false;
  handover::open_project(*app, "/discos/a.vantile");
  // Not a project, so it must not replace the path that is already waiting.
  handover::open_project(*app, "/discos/notas.txt");
  EXPECT_TRUE(log->focused.empty());
  EXPECT_EQ(answer("take_pending_open", "{}"), (Answer{200, R"("/discos/a.vantile")"}));
}

TEST_F(Commands, SecretCommandsAnswerFromTheMainThreadAfterTheStoreCall) {
  PendingCall set = send(*app, "secret_set", R"({"key":"google-refresh-token","value":"1//ñ😀"})");
  // Posted back, not answered from the worker: nothing arrives until the main thread runs.
  std::this_thread::sleep_for(50ms);
  EXPECT_FALSE(set.answered());
  ASSERT_TRUE(queue->pump_until([&] { return set.answered(); }, 5s));
  EXPECT_EQ((*set.response)->body, "null");
  EXPECT_EQ(answer("secret_get", R"({"key":"google-refresh-token"})"), (Answer{200, R"("1//ñ😀")"}));
  EXPECT_EQ(answer("secret_delete", R"({"key":"google-refresh-token"})"), kNull);
  EXPECT_EQ(answer("secret_get", R"({"key":"google-refresh-token"})"), kNull);

  store->fail_with(secrets::unreachable_description());
  EXPECT_EQ(answer("secret_set", R"({"key":"k","value":"v"})"),
            refused("No se pudo acceder a «k» en el llavero: no hay ningún llavero disponible en "
                    "el escritorio"));
}

TEST_F(Commands, WorkThatEndsAbnormallyIsAnsweredWithTheRuntimeDescription) {
  env.pool = std::make_shared<RefusingPool>();
  Answer got = answer("secret_get", R"({"key":"k"})");
  EXPECT_EQ(got.status, 400);
  // Compares just the beginning, since the system's own error text follows and differs between
  // platforms.
  EXPECT_EQ(got.body.rfind("El llavero no respondió: la tarea no llegó a empezar: ", 0), 0U)
      << got.body;

  // The listener that the refused wait took is closed, not left behind.
  Answer port = answer("oauth_start", "{}");
  ASSERT_EQ(port.status, 200);
  got = answer("oauth_wait", R"({"timeoutSecs":1})");
  EXPECT_EQ(got.body.rfind("La espera de OAuth se interrumpió: ", 0), 0U) << got.body;
  // Shows that the listener was given up: the second wait is told that none is open, not that it
  // was interrupted again.
  EXPECT_EQ(answer("oauth_wait", R"({"timeoutSecs":1})"),
            refused("No hay ninguna espera de OAuth abierta"));

  env.pool = std::make_shared<commands::ThreadPerTaskPool>();
  env.secrets = std::make_shared<ThrowingStore>();
  got = answer("secret_get", R"({"key":"k"})");
  // The work started this time and threw, so the text says it failed, where the refusing pool
  // gives "no llegó a empezar".
  EXPECT_EQ(got.body, "El llavero no respondió: la tarea falló: fallo interno");

  // A deadline too far away to represent ends the wait abnormally, and closes its listener.
  ASSERT_EQ(answer("oauth_start", "{}").status, 200);
  // The number is 2^64 - 1, the largest unsigned 64-bit value: it passes the argument check, so
  // the failure arises in the wait itself.
  got = answer("oauth_wait", R"({"timeoutSecs":18446744073709551615})");
  EXPECT_EQ(got.body.rfind("La espera de OAuth se interrumpió: ", 0), 0U) << got.body;
}

TEST(HasExtension, ComparesTheFileNamesExtensionInAnyAsciiCase) {
  const std::array<std::string_view, 1> project{"vantile"};
  struct Case {
    std::string path;
    bool expected;
  };
  // Judges the last path component: a trailing "/" or "/." is dropped, while ".." has no name. A
  // leading dot alone starts no extension, but "..vantile" has "." before its last dot and so
  // counts. Letters are folded in ASCII only, hence the refusal of "İ". allow_project_file is
  // looser: it accepts "/tmp/.vantile", a kind of name refused here.
  const std::vector<Case> cases = {
      {"Portada.vantile", true},
      {"C:\\Proyectos\\Portada.VANTILE", true},
      {"copia.tar.Vantile", true},
      {"/discos/x.vantile/", true},
      {"/discos/x.vantile/.", true},
      {"..vantile", true},
      {"Portada.vantile.tmp", false},
      {".vantile", false},
      {"/discos/.vantile", false},
      {"Portada.vantilex", false},
      {"Portada.", false},
      {"Portada", false},
      {"..", false},
      {"/", false},
      {"", false},
      {"x.VANTİLE", false},
      {"x.vantil\xff", false},
      {"carpeta.vantile/..", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(handover::has_extension(c.path, project), c.expected) << c.path;
  }
  EXPECT_TRUE(handover::has_extension("a.JPEG", commands::kImageExtensions));
  EXPECT_FALSE(handover::has_extension("a.vantile", commands::kImageExtensions));
}

TEST(FindProjectArg, TakesTheFirstProjectAfterTheProgramPath) {
  struct Case {
    host::Args args;
    std::optional<std::string> expected;
  };
  // The argument starting with \xff\xfe is not valid UTF-8 and is skipped although it ends in
  // .vantile; the search goes on to ok.vantile. Options such as --flag are skipped like other
  // arguments that are not projects.
  const std::vector<Case> cases = {
      {{}, std::nullopt},
      {{"/opt/vantile.vantile"}, std::nullopt},
      {{"vantile", "a.txt", "B.VANTILE", "c.vantile"}, "B.VANTILE"},
      {{"vantile", "--flag", "dir/x.Vantile"}, "dir/x.Vantile"},
      {{"vantile", "\xff\xfe.vantile", "ok.vantile"}, "ok.vantile"},
      {{"vantile", "nota.vantile.tmp"}, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(handover::find_project_arg(c.args), c.expected);
}

TEST(ResolveAgainst, JoinsOnlyRelativePathsToAnAbsoluteFolder) {
  EXPECT_EQ(handover::resolve_against("a.vantile", "/home/ana"), "/home/ana/a.vantile");
  EXPECT_EQ(handover::resolve_against("a.vantile", "/"), "/a.vantile");
  EXPECT_EQ(handover::resolve_against("/x/a.vantile", "/home/ana"), "/x/a.vantile");
  // Without an absolute folder the path comes back unchanged rather than turned into another
  // relative path.
  EXPECT_EQ(handover::resolve_against("a.vantile", ""), "a.vantile");
  EXPECT_EQ(handover::resolve_against("a.vantile", "rel"), "a.vantile");
}

}  // namespace
