#include "host.hpp"

#include <cstdlib>
#include <cstring>
#include <iostream>
#include <stdexcept>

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
  std::string dialog_answers;  // answers the dialogs from this file instead of a person
};

Options parse_options(int argc, char** argv) {
  Options o;
#ifdef VANTILE_AUTOMATION
  // Test-only switches; release builds do not have them.
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--automation") == 0) o.automation = true;
    if (std::strcmp(argv[i], "--test-fail-context") == 0) o.fail_context = true;
    if (std::strcmp(argv[i], "--bench-first-frame") == 0) o.first_frame_probe = true;
    if (std::strncmp(argv[i], "--test-dialogs=", 15) == 0) o.dialog_answers = argv[i] + 15;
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
                        std::make_unique<shell::gtk::GtkBackend>(
                            shell::gtk::GtkOptions{options.automation, options.first_frame_probe}));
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
