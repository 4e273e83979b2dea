// The window, its web view, the event loop and what the page may load in its frames.
#include "gtk_backend.hpp"

#include <stdexcept>

#include "../../../manifest/config.hpp"
#include "../ipc_script.hpp"
#include "../navigation.hpp"
#include "../page_painting.hpp"
#ifdef VANTILE_AUTOMATION
#include "first_frame_probe.hpp"
#endif

namespace vantile::shell::gtk {
namespace {

// The task belongs to its source: freed by the destroy notification whether it ran or not.
gboolean run_task(gpointer data) {
  (*static_cast<Task*>(data))();
  // One run per task: removing the source makes GLib call free_task, so whatever the task captured
  // is released right after it ran.
  return G_SOURCE_REMOVE;
}

void free_task(gpointer data) {
  (void)base::take_data<Task>(data);
}

}  // namespace

// The override below makes the later run-time tests of options_, such as the one for the developer
// extras, see the defaults whatever the caller passed.
GtkBackend::GtkBackend(GtkOptions options) : options_(options) {
#ifndef VANTILE_AUTOMATION
  options_ = GtkOptions{};  // release builds have no test switches
#endif
}

// The order matters: workers end first, then the idle sources and signal handlers go, and the
// window is destroyed last. With its handler already disconnected, on_destroy does not run here
// and the host gets no on_window_destroyed. The loop reads the count again after each wait because
// a change from 3 to 2 also ends a wait; only 0 ends the loop.
GtkBackend::~GtkBackend() {
  // A worker may still read the context through the host: wait for it.
  for (int n = asset_workers_->load(); n != 0; n = asset_workers_->load()) asset_workers_->wait(n);
  destroy_source_.reset();
  drag_leave_source_.reset();
  signals_.clear();
  if (window_ != nullptr) gtk_widget_destroy(window_);
}

// Must run before create_window, which builds the view from the context and content manager made
// here.
void GtkBackend::init() {
  // Before GTK starts its threads: the web processes inherit the environment.
  const bool gpu_device = has_render_node();
  choose_page_painting(gpu_device);
  // Unlike gtk_init, the check variant returns on failure instead of ending the program, so the
  // caller gets an exception it can report.
  if (gtk_init_check(nullptr, nullptr) == FALSE) {
    throw std::runtime_error("no hay pantalla disponible para abrir la ventana");
  }
  web_context_.reset(webkit_web_context_new());
  register_schemes();

  content_.reset(webkit_user_content_manager_new());
  std::string script(ipc_script());
  // Everything is joined into one user script that runs at document start, so the page's own
  // scripts already find these definitions.
  script += graphics_hint_script(gpu_device);
#ifdef VANTILE_AUTOMATION
  if (options_.automation) script += "\nwindow.__VANTILE_AUTOMATION__ = true;\n";
#endif
  // The top frame only: no other frame, and no other document, gets the bridge's object.
  base::BoxedPtr<WebKitUserScript, webkit_user_script_unref> user_script(
      webkit_user_script_new(script.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr));
  // The manager keeps its own reference; the one held by user_script is dropped at the end of
  // init.
  webkit_user_content_manager_add_script(content_.get(), user_script.get());

#ifdef VANTILE_AUTOMATION
  if (options_.first_frame_probe) {
    install_first_frame_probe(content_.get(), ProbeOptions{true, options_.bench_recents},
                              [this] { quit(); });
  }

  if (options_.automation) {
    install_test_drop();
    webkit_web_context_set_automation_allowed(web_context_.get(), TRUE);
    signals_.emplace_back(web_context_.get(), "automation-started",
                          G_CALLBACK(&on_automation_started), this);
  }
#endif
}

// Handles a single window: a second call throws while one exists. The host is kept as a plain
// pointer, so it must stay valid for as long as signals or workers can reach it.
void GtkBackend::create_window(const manifest::WindowConfig& config,
                               const manifest::Context& context, BackendHost& host) {
  if (window_ != nullptr) throw std::runtime_error("la ventana «" + config.label + "» ya existe");
  host_ = &host;
  label_ = config.label;

  base::GObjectPtr<WebKitSettings> settings(webkit_settings_new_with_settings(
      "enable-developer-extras", options_.automation ? TRUE : FALSE,
      "javascript-can-open-windows-automatically", FALSE, "enable-back-forward-navigation-gestures",
      FALSE, "enable-javascript", config.javascript_disabled ? FALSE : TRUE, nullptr));
  // Built with g_object_new because the context, the content manager and the automation flag can
  // only be set at construction.
  GtkWidget* view = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", web_context_.get(),
                                            "user-content-manager", content_.get(), "settings",
                                            settings.get(), "is-controlled-by-automation",
                                            options_.automation ? TRUE : FALSE, nullptr));
  if (view == nullptr) throw std::runtime_error("no se pudo crear la vista web");
  view_ = WEBKIT_WEB_VIEW(view);
  // Connected before the load below, so the first navigation already passes through
  // on_decide_policy.
  signals_.emplace_back(view, "decide-policy", G_CALLBACK(&on_decide_policy), this);
  signals_.emplace_back(view, "load-changed", G_CALLBACK(&on_load_changed), this);
  signals_.emplace_back(view, "web-process-terminated", G_CALLBACK(&on_web_process_gone), this);
  if (config.drag_drop_enabled) connect_drag_signals(view);

  window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  if (window_ == nullptr) throw std::runtime_error("no se pudo crear la ventana");
  GtkWindow* window = GTK_WINDOW(window_);
  gtk_window_set_title(window, config.title.c_str());
  gtk_window_set_default_size(window, config.width, config.height);
  gtk_window_set_resizable(window, config.resizable ? TRUE : FALSE);
  gtk_window_set_decorated(window, config.decorations ? TRUE : FALSE);
  gtk_window_set_deletable(window, config.closable ? TRUE : FALSE);
  if (config.min_width || config.min_height) {
    // The window cannot shrink below its content's request.
    gtk_widget_set_size_request(view, config.min_width.value_or(-1),
                                config.min_height.value_or(-1));
  }
  // A missing side becomes G_MAXINT, since the zero-initialised hint would otherwise stand as a
  // maximum of 0. With only max_width 1200 the limit is 1200 by G_MAXINT, so the height stays
  // free.
  if (config.max_width || config.max_height) {
    GdkGeometry hints{};
    hints.max_width = config.max_width.value_or(G_MAXINT);
    hints.max_height = config.max_height.value_or(G_MAXINT);
    gtk_window_set_geometry_hints(window, nullptr, &hints, GDK_HINT_MAX_SIZE);
  }
  if (config.center) gtk_window_set_position(window, GTK_WIN_POS_CENTER);
  // A position needs both coordinates; x without y is ignored.
  if (config.x && config.y) gtk_window_move(window, *config.x, *config.y);
  if (config.always_on_top) gtk_window_set_keep_above(window, TRUE);
  gtk_window_set_skip_taskbar_hint(window, config.skip_taskbar ? TRUE : FALSE);
  const auto& icon = context.icon;
  // The buffer must hold exactly four bytes per pixel, as the pixbuf reads it without a length: 32
  // by 32 needs 4096 bytes, in rows of 128. On a mismatch the window simply gets no icon. The cast
  // makes the whole product use std::size_t.
  if (icon.rgba.size() == static_cast<std::size_t>(icon.width) * icon.height * 4) {
    // The pixbuf refers to the stored bytes, which live as long as the program.
    icon_.reset(gdk_pixbuf_new_from_data(icon.rgba.data(), GDK_COLORSPACE_RGB, TRUE, 8, icon.width,
                                         icon.height, icon.width * 4, nullptr, nullptr));
    gtk_window_set_icon(window, icon_.get());
  }
  // The container takes over the view's floating reference, so view_ is only borrowed and ends
  // with the window.
  gtk_container_add(GTK_CONTAINER(window_), view);
  signals_.emplace_back(window_, "delete-event", G_CALLBACK(&on_delete), this);
  signals_.emplace_back(window_, "destroy", G_CALLBACK(&on_destroy), this);

  std::string uri = std::string(manifest::kAppOrigin) + "/" + config.url;
  webkit_web_view_load_uri(view_, uri.c_str());
  // Set before the window is shown, so that it first appears in this state.
  if (config.maximized) gtk_window_maximize(window);
  if (config.fullscreen) gtk_window_fullscreen(window);
  if (config.visible) gtk_widget_show_all(window_);
  if (config.focus) gtk_widget_grab_focus(view);
}

// A quit that came before the loop started is honoured by not entering the loop at all, as
// gtk_main_quit cannot stop a loop that is not running yet.
void GtkBackend::run() {
  if (quit_requested_) return;
  running_ = true;
  gtk_main();
  running_ = false;
}

// The flag is set in either case: during startup it is the only trace of the request, and run
// reads it.
void GtkBackend::quit() {
  quit_requested_ = true;
  if (running_) gtk_main_quit();
}

// A script for another label, or for a window already destroyed, is dropped silently. No callback
// is given, so neither its result nor its errors come back.
void GtkBackend::run_script(std::string_view label, const std::string& script) {
  if (view_ == nullptr || label != label_) return;
  webkit_web_view_evaluate_javascript(view_, script.c_str(), static_cast<gssize>(script.size()),
                                      nullptr, nullptr, nullptr, nullptr, nullptr);
}

// Destroys on a later turn of the loop, so a caller inside one of the window's own signal handlers
// returns before the widgets go. The result tells whether the label names the open window; asking
// again while a destruction is pending also gives true and adds no second source.
bool GtkBackend::destroy_later(std::string_view label) {
  if (window_ == nullptr || label != label_) return false;
  if (destroy_source_.active()) return true;
  destroy_source_.reset(g_idle_add(
      [](gpointer self) -> gboolean {
        auto* b = static_cast<GtkBackend*>(self);
        // The source removes itself by its return value, so the guard must let go of the id first
        // or it would later remove a source that no longer exists.
        b->destroy_source_.forget();
        // The user may have closed the window since the request; on_destroy has then cleared the
        // pointer.
        if (b->window_ != nullptr) gtk_widget_destroy(b->window_);
        return G_SOURCE_REMOVE;
      },
      this));
  return true;
}

// True means that the label names the open window, not that it came to the front.
bool GtkBackend::focus(std::string_view label) {
  if (window_ == nullptr || label != label_) return false;
  // A hidden or minimised window stays as it is.
  if (gtk_widget_get_visible(window_) == FALSE) return true;
  // There is no GdkWindow until the widget is realised, hence the null test before its state is
  // read.
  GdkWindow* gdk = gtk_widget_get_window(window_);
  if (gdk != nullptr && (gdk_window_get_state(gdk) & GDK_WINDOW_STATE_ICONIFIED) != 0) return true;
  gtk_window_present(GTK_WINDOW(window_));
  return true;
}

// Can be called from any thread: GLib locks its source list, and the task runs on the thread of
// the main loop. The default priority puts tasks level with ordinary events instead of after them,
// as the usual idle priority would.
void GtkBackend::post(Task task) {
  g_idle_add_full(G_PRIORITY_DEFAULT, &run_task, base::give_data<Task>(std::move(task)),
                  &free_task);
}

// The delay is a minimum; a busy loop runs the task later.
void GtkBackend::post_delayed(unsigned milliseconds, Task task) {
  g_timeout_add_full(G_PRIORITY_DEFAULT, milliseconds, &run_task,
                     base::give_data<Task>(std::move(task)), &free_task);
}

// TRUE tells WebKit that the decision was made here, FALSE leaves it to WebKit's default, which is
// to go on. Responses are judged by frame and MIME type, navigations and new windows by their
// address.
gboolean GtkBackend::on_decide_policy(WebKitWebView* /*view*/, WebKitPolicyDecision* decision,
                                      WebKitPolicyDecisionType type, gpointer self) {
  auto* b = static_cast<GtkBackend*>(self);
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
    // The program has no frames, and its one frame shows its pages only: no image or script
    // as the top document, no document in a frame of its own.
    auto* response_decision = WEBKIT_RESPONSE_POLICY_DECISION(decision);
    WebKitURIResponse* response = webkit_response_policy_decision_get_response(response_decision);
    const char* mime = response != nullptr ? webkit_uri_response_get_mime_type(response) : nullptr;
    // A response without a MIME type counts as no page and is refused.
    bool page = mime != nullptr && std::string_view(mime) == "text/html";
    if (webkit_response_policy_decision_is_main_frame_main_resource(response_decision) == FALSE ||
        !page) {
      webkit_policy_decision_ignore(decision);
      return TRUE;
    }
    return FALSE;
  }
  // The two remaining types, a navigation and a new window, both carry a navigation decision, so
  // one cast serves them.
  auto* nav = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
  WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(nav);
  WebKitURIRequest* req = webkit_navigation_action_get_request(action);
  const char* uri = webkit_uri_request_get_uri(req);
  std::string target = uri ? uri : "";
  Navigation verdict = decide_navigation(target);
  // An allowed address is followed only in the existing view. The same address asked for in a new
  // window falls through to the refusal below and is not sent to the opener either.
  if (verdict == Navigation::Allow && type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) {
    webkit_policy_decision_use(decision);
    return TRUE;
  }
  webkit_policy_decision_ignore(decision);
  // Only a link the user followed goes to the opener; scripts cannot open pages on their own.
  if (verdict == Navigation::OpenOutside && b->host_ != nullptr &&
      webkit_navigation_action_is_user_gesture(action) != FALSE) {
    b->host_->on_open_outside(target);
  }
  return TRUE;
}

void GtkBackend::on_load_changed(WebKitWebView* /*view*/, WebKitLoadEvent event, gpointer self) {
  auto* b = static_cast<GtkBackend*>(self);
  // Committed is the point where the new document replaces the old one; the earlier and later load
  // events are ignored.
  if (event == WEBKIT_LOAD_COMMITTED && b->host_ != nullptr) b->host_->on_page_started(b->label_);
}

// The host gets the same notice as for a fresh page, though nothing is reloaded here.
void GtkBackend::on_web_process_gone(WebKitWebView* /*view*/,
                                     WebKitWebProcessTerminationReason /*reason*/, gpointer self) {
  auto* b = static_cast<GtkBackend*>(self);
  // The page and its listeners are gone.
  if (b->host_ != nullptr) b->host_->on_page_started(b->label_);
}

// TRUE keeps the window open, FALSE lets GTK destroy it, which leads to on_destroy. After a
// held-back close, destroy_later can still end the window, since destroying it directly sends no
// delete-event.
gboolean GtkBackend::on_delete(GtkWidget* /*window*/, GdkEvent* /*event*/, gpointer self) {
  auto* b = static_cast<GtkBackend*>(self);
  // A page that no longer answers cannot release a held-back close: let the window go.
  if (b->view_ != nullptr && webkit_web_view_get_is_web_process_responsive(b->view_) == FALSE) {
    return FALSE;
  }
  return b->host_ != nullptr && b->host_->on_close_requested(b->label_) ? TRUE : FALSE;
}

// Both pointers are cleared before the host is told, so a call it makes back into run_script,
// focus or destroy_later finds no window, and the destructor does not destroy it twice.
void GtkBackend::on_destroy(GtkWidget* /*window*/, gpointer self) {
  auto* b = static_cast<GtkBackend*>(self);
  b->window_ = nullptr;
  b->view_ = nullptr;
  if (b->host_ != nullptr) b->host_->on_window_destroyed(b->label_);
}

#ifdef VANTILE_AUTOMATION
// The name and version must be set inside this signal: WebKit matches them against the
// capabilities the driver asks for and ignores them once the session is set up.
void GtkBackend::on_automation_started(WebKitWebContext* /*context*/,
                                       WebKitAutomationSession* session, gpointer self) {
  base::BoxedPtr<WebKitApplicationInfo, webkit_application_info_unref> owned(
      webkit_application_info_new());
  WebKitApplicationInfo* info = owned.get();
  webkit_application_info_set_name(info, std::string(manifest::kProductName).c_str());
  const auto version = manifest::parse_semver(manifest::kVersion);
  webkit_application_info_set_version(info, static_cast<guint64>(version.major),
                                      static_cast<guint64>(version.minor),
                                      static_cast<guint64>(version.patch));
  webkit_automation_session_set_application_info(session, info);
  auto* b = static_cast<GtkBackend*>(self);
  b->signals_.emplace_back(session, "create-web-view", G_CALLBACK(&on_automation_create_view),
                           self);
}

WebKitWebView* GtkBackend::on_automation_create_view(WebKitAutomationSession* /*session*/,
                                                     gpointer self) {
  // The driver works on the one window's web view; the program never opens another.
  return static_cast<GtkBackend*>(self)->view_;
}
#else
// The header declares both automation handlers in every build, so these empty ones define them
// where no signal is connected to them.
void GtkBackend::on_automation_started(WebKitWebContext* /*context*/,
                                       WebKitAutomationSession* /*session*/, gpointer /*self*/) {}
WebKitWebView* GtkBackend::on_automation_create_view(WebKitAutomationSession* /*session*/,
                                                     gpointer /*self*/) {
  return nullptr;
}
#endif

}  // namespace vantile::shell::gtk
