#include "host.hpp"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "../shell/gtk/gio_opener.hpp"
#include "../shell/gtk/gtk_backend.hpp"
#include "../shell/gtk/gtk_dialogs.hpp"
#include "../shell/memory_opener.hpp"
#include "startup.hpp"

namespace vantile::host {

namespace {

struct Options {
  bool automation = false;
  bool fail_context = false;
  bool first_frame_probe = false;
  int bench_recents = 0;       // recent projects the welcome screen must list before it counts
  std::string dialog_answers;  // answers the dialogs from this file instead of a person
  // Where every network peer is (libcurl's "host:port:address:port") and who vouches for it.
  std::vector<std::string> connect_to;
  std::string ca_file;
  std::string update_pubkey;
  std::string opened_file;  // each URL the program asks to open, one a line
};

#ifdef VANTILE_AUTOMATION
// Under automation the tests follow links from this file instead of a browser.
class RecordingUrlOpener final : public shell::UrlOpener {
 public:
  explicit RecordingUrlOpener(std::string path) : path_(std::move(path)) {}
  void open(std::string_view url) override {
    std::ofstream out(path_, std::ios::app);
    out << url << '\n';
  }

 private:
  std::string path_;
};
#endif

Options parse_options(int argc, char** argv) {
  Options o;
#ifdef VANTILE_AUTOMATION
  // Test-only switches; release builds do not have them.
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--automation") == 0) o.automation = true;
    if (std::strcmp(argv[i], "--test-fail-context") == 0) o.fail_context = true;
    if (std::strcmp(argv[i], "--bench-first-frame") == 0) o.first_frame_probe = true;
    const std::string_view a = argv[i];
    auto value = [&a](std::string_view name) -> const char* {
      return a.starts_with(name) ? a.data() + name.size() : nullptr;
    };
    if (const char* v = value("--test-dialogs=")) o.dialog_answers = v;
    if (const char* v = value("--test-connect-to=")) o.connect_to.emplace_back(v);
    if (const char* v = value("--test-ca=")) o.ca_file = v;
    if (const char* v = value("--test-update-pubkey=")) o.update_pubkey = v;
    if (const char* v = value("--test-opened=")) o.opened_file = v;
    if (const char* v = value("--bench-recents=")) {
      char* end = nullptr;
      long n = std::strtol(v, &end, 10);
      if (end != v && *end == '\0' && n >= 0 && n <= 1000) o.bench_recents = static_cast<int>(n);
    }
  }
#else
  (void)argc;
  (void)argv;
#endif
  return o;
}

// One line on standard error, whatever the failure's own text holds, then exit code 101.
[[noreturn]] void fail(std::string line) {
  for (char& c : line) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  std::cerr << "vantile: " << line << std::endl;
  std::exit(101);
}

std::shared_ptr<shell::UrlOpener> make_opener(const Options& options) {
  // Under automation the tests follow links: they must never start a browser.
#ifdef VANTILE_AUTOMATION
  if (!options.opened_file.empty())
    return std::make_shared<RecordingUrlOpener>(options.opened_file);
#endif
  if (options.automation) return std::make_shared<shell::MemoryUrlOpener>();
  return std::make_shared<shell::gtk::GioUrlOpener>();
}

std::shared_ptr<shell::Dialogs> make_dialogs(const Options& options) {
  // Under automation nobody is there to answer: the test's queue answers.
  if (options.automation) return std::make_shared<shell::QueuedDialogs>(options.dialog_answers);
  return std::make_shared<shell::gtk::GtkDialogs>();
}

}  // namespace

void run(int argc, char** argv) {
  Options options = parse_options(argc, argv);
  const manifest::EmbeddedTable& table = manifest::embedded_table();
  Platform platform;
  platform.opener = make_opener(options);
  platform.dialogs = make_dialogs(options);
  platform.http.connect_to = options.connect_to;
  platform.http.ca_file = options.ca_file;
  platform.update_pubkey = options.update_pubkey;
  shell::AppBuilder builder = assemble(Args(argv, argv + argc), platform);
  builder.url_opener(platform.opener);

  auto started = run_startup_thread([&table, &options]() -> std::unique_ptr<manifest::Context> {
    // Over two lines on purpose: the report must still be one line.
    if (options.fail_context) throw std::runtime_error("fallo provocado\npor la prueba");
    return manifest::context_thread_body(table);
  });
  if (auto* failure = std::get_if<StartupFailure>(&started)) {
    if (failure->thread_not_created) fail(failure->message);
    fail("el contexto generado falló durante su creación: " + failure->message);
  }
  auto context = std::move(std::get<std::unique_ptr<manifest::Context>>(started));

  std::unique_ptr<shell::App> app;
  try {
    app = builder.build(std::move(context),
                        std::make_unique<shell::gtk::GtkBackend>(shell::gtk::GtkOptions{
                            options.automation, options.first_frame_probe, options.bench_recents}));
  } catch (const std::exception& e) {
    fail(std::string("no se pudo construir la aplicación: ") + e.what());
  }
  int code = 0;
  try {
    code = app->run();
  } catch (const std::exception& e) {
    fail(std::string("no se pudo preparar la aplicación: ") + e.what());
  }
  app.reset();
  std::exit(code);
}

}  // namespace vantile::host
