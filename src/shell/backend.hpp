// What the application needs of a window system and a web view. The GTK/WebKit backend lives
// in gtk/; tests use an in-memory one.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "../../manifest/assets.hpp"
#include "../../manifest/context.hpp"
#include "bridge.hpp"
#include "drag_drop.hpp"
#include "main_thread.hpp"

namespace vantile::shell {

// The calls a backend makes into the application, on the main thread unless said otherwise.
class BackendHost {
 public:
  virtual ~BackendHost() = default;
  // A request to the bridge's endpoint; `respond` exactly once.
  virtual void on_ipc(BridgeRequest request, std::function<void(BridgeResponse)> respond) = 0;
  // A request under the application's origin. Called on worker threads, several at once: it
  // reads only what never changes after start-up.
  [[nodiscard]] virtual std::optional<manifest::AssetResponse> on_asset(std::string_view uri) = 0;
  // The user asked to close the window; true holds the close back (the page decides).
  virtual bool on_close_requested(std::string_view label) = 0;
  virtual void on_window_destroyed(std::string_view label) = 0;
  // A new page was committed in the window's web view.
  virtual void on_page_started(std::string_view label) = 0;
  // Files dragged from outside onto the window.
  virtual void on_drag(std::string_view label, const DragEvent& event) = 0;
  // A link to the web or to mail that must not open inside the window.
  virtual void on_open_outside(std::string_view uri) = 0;
};

class Backend {
 public:
  virtual ~Backend() = default;
  // Prepares the window system; throws std::runtime_error when it is not available.
  virtual void init() = 0;
  // Creates the window and its web view and starts loading its page; throws on failure.
  virtual void create_window(const manifest::WindowConfig& config, const manifest::Context& context,
                             BackendHost& host) = 0;
  // Runs the event loop until quit().
  virtual void run() = 0;
  virtual void quit() = 0;
  virtual void run_script(std::string_view label, const std::string& script) = 0;
  // Destroys the window once the current callback has returned; false for an unknown label.
  virtual bool destroy_later(std::string_view label) = 0;
  virtual bool focus(std::string_view label) = 0;
  // Queues a task for the event loop; callable from any thread. Tasks queued once the loop is
  // gone never run.
  virtual void post(Task task) = 0;
  virtual void post_delayed(unsigned milliseconds, Task task) = 0;
};

}  // namespace vantile::shell
