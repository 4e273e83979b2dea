#include "gtk_backend.hpp"

#include <libsoup/soup.h>

#include <optional>
#include <stdexcept>
#include <system_error>
#include <thread>

#include "../../../manifest/config.hpp"
#include "../ipc_script.hpp"
#include "../navigation.hpp"
#ifdef VANTILE_AUTOMATION
#include "first_frame_probe.hpp"
#endif

namespace vantile::shell::gtk {
namespace {

constexpr const char* kAppScheme = "vantile";
constexpr const char* kIpcScheme = "ipc";

std::string read_all(GInputStream* stream) {
  std::string out;
  if (stream == nullptr) return out;
  char buffer[16384];
  while (true) {
    gssize n = g_input_stream_read(stream, buffer, sizeof buffer, nullptr, nullptr);
    if (n <= 0) break;
    out.append(buffer, static_cast<std::size_t>(n));
  }
  return out;
}

std::string header(SoupMessageHeaders* headers, const char* name) {
  if (headers == nullptr) return {};
  const char* v = soup_message_headers_get_one(headers, name);
  return v == nullptr ? std::string() : std::string(v);
}

const char* reason_for(int status) {
  switch (status) {
    case 200:
      return "OK";
    case 204:
      return "No Content";
    case 400:
      return "Bad Request";
    default:
      return "Error";
  }
}

// Sends one response. The body moves into the response stream, which frees it when done.
template <class Body>
void finish(WebKitURISchemeRequest* request, int status, const std::string& content_type, Body body,
            const std::vector<std::pair<std::string, std::string>>& headers) {
  auto* heap = new Body(std::move(body));
  GBytes* bytes = g_bytes_new_with_free_func(
      heap->data(), heap->size(), [](gpointer p) { delete static_cast<Body*>(p); }, heap);
  auto length = static_cast<gint64>(g_bytes_get_size(bytes));
  GObjectPtr<GInputStream> stream(g_memory_input_stream_new_from_bytes(bytes));
  g_bytes_unref(bytes);
  GObjectPtr<WebKitURISchemeResponse> response(
      webkit_uri_scheme_response_new(stream.get(), length));
  webkit_uri_scheme_response_set_status(response.get(), static_cast<guint>(status),
                                        reason_for(status));
  if (!content_type.empty()) {
    webkit_uri_scheme_response_set_content_type(response.get(), content_type.c_str());
  }
  SoupMessageHeaders* h = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  for (const auto& [name, value] : headers) {
    soup_message_headers_append(h, name.c_str(), value.c_str());
  }
  if (!content_type.empty()) soup_message_headers_replace(h, "Content-Type", content_type.c_str());
  webkit_uri_scheme_response_set_http_headers(response.get(), h);  // takes ownership
  webkit_uri_scheme_request_finish_with_response(request, response.get());
}

}  // namespace

GtkBackend::GtkBackend(GtkOptions options) : options_(options) {
#ifndef VANTILE_AUTOMATION
  options_ = GtkOptions{};  // release builds have no test switches
#endif
}

GtkBackend::~GtkBackend() {
  // A worker may still read the context through the host: wait for it.
  for (int n = asset_workers_->load(); n != 0; n = asset_workers_->load()) asset_workers_->wait(n);
  if (drag_leave_source_ != 0) g_source_remove(drag_leave_source_);
  if (window_ != nullptr) {
    g_signal_handlers_disconnect_by_data(window_, this);
    gtk_widget_destroy(window_);
  }
}

void GtkBackend::init() {
  if (gtk_init_check(nullptr, nullptr) == FALSE) {
    throw std::runtime_error("no hay pantalla disponible para abrir la ventana");
  }
  web_context_.reset(webkit_web_context_new());
  webkit_web_context_register_uri_scheme(web_context_.get(), kAppScheme, &on_app_scheme, this,
                                         nullptr);
  webkit_web_context_register_uri_scheme(web_context_.get(), kIpcScheme, &on_ipc_scheme, this,
                                         nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(web_context_.get());
  // A secure origin gives the page a secure context; CORS lets it call the bridge's scheme.
  webkit_security_manager_register_uri_scheme_as_secure(security, kAppScheme);
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, kAppScheme);
  webkit_security_manager_register_uri_scheme_as_secure(security, kIpcScheme);
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, kIpcScheme);

  content_.reset(webkit_user_content_manager_new());
  std::string script(ipc_script());
#ifdef VANTILE_AUTOMATION
  if (options_.automation) script += "\nwindow.__VANTILE_AUTOMATION__ = true;\n";
#endif
  BoxedPtr<WebKitUserScript, webkit_user_script_unref> user_script(
      webkit_user_script_new(script.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr));
  webkit_user_content_manager_add_script(content_.get(), user_script.get());

#ifdef VANTILE_AUTOMATION
  if (options_.first_frame_probe) install_first_frame_probe(content_.get(), [this] { quit(); });

  if (options_.automation) {
    webkit_web_context_set_automation_allowed(web_context_.get(), TRUE);
    g_signal_connect(web_context_.get(), "automation-started", G_CALLBACK(&on_automation_started),
                     this);
  }
#endif
}

void GtkBackend::create_window(const manifest::WindowConfig& config,
                               const manifest::Context& context, BackendHost& host) {
  if (window_ != nullptr) throw std::runtime_error("la ventana «" + config.label + "» ya existe");
  host_ = &host;
  label_ = config.label;

  GObjectPtr<WebKitSettings> settings(webkit_settings_new_with_settings(
      "enable-developer-extras", options_.automation ? TRUE : FALSE,
      "javascript-can-open-windows-automatically", FALSE, "enable-back-forward-navigation-gestures",
      FALSE, "enable-javascript", config.javascript_disabled ? FALSE : TRUE, nullptr));
  GtkWidget* view = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", web_context_.get(),
                                            "user-content-manager", content_.get(), "settings",
                                            settings.get(), "is-controlled-by-automation",
                                            options_.automation ? TRUE : FALSE, nullptr));
  if (view == nullptr) throw std::runtime_error("no se pudo crear la vista web");
  view_ = WEBKIT_WEB_VIEW(view);
  g_signal_connect(view, "decide-policy", G_CALLBACK(&on_decide_policy), this);
  g_signal_connect(view, "load-changed", G_CALLBACK(&on_load_changed), this);
  g_signal_connect(
      view, "web-process-terminated",
      G_CALLBACK(+[](WebKitWebView*, WebKitWebProcessTerminationReason, gpointer self) {
        auto* b = static_cast<GtkBackend*>(self);
        // The page and its listeners are gone.
        if (b->host_ != nullptr) b->host_->on_page_started(b->label_);
      }),
      this);
  if (config.drag_drop_enabled) {
    g_signal_connect(view, "drag-motion", G_CALLBACK(&on_drag_motion), this);
    g_signal_connect(view, "drag-leave", G_CALLBACK(&on_drag_leave), this);
    g_signal_connect(view, "drag-drop", G_CALLBACK(&on_drag_drop), this);
    g_signal_connect(view, "drag-data-received", G_CALLBACK(&on_drag_data), this);
  }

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
  if (config.max_width || config.max_height) {
    GdkGeometry hints{};
    hints.max_width = config.max_width.value_or(G_MAXINT);
    hints.max_height = config.max_height.value_or(G_MAXINT);
    gtk_window_set_geometry_hints(window, nullptr, &hints, GDK_HINT_MAX_SIZE);
  }
  if (config.center) gtk_window_set_position(window, GTK_WIN_POS_CENTER);
  if (config.x && config.y) gtk_window_move(window, *config.x, *config.y);
  if (config.always_on_top) gtk_window_set_keep_above(window, TRUE);
  gtk_window_set_skip_taskbar_hint(window, config.skip_taskbar ? TRUE : FALSE);
  const auto& icon = context.icon;
  if (icon.rgba.size() == static_cast<std::size_t>(icon.width * icon.height * 4)) {
    // The pixbuf refers to the stored bytes, which live as long as the program.
    icon_.reset(gdk_pixbuf_new_from_data(icon.rgba.data(), GDK_COLORSPACE_RGB, TRUE, 8, icon.width,
                                         icon.height, icon.width * 4, nullptr, nullptr));
    gtk_window_set_icon(window, icon_.get());
  }
  gtk_container_add(GTK_CONTAINER(window_), view);
  g_signal_connect(window_, "delete-event", G_CALLBACK(&on_delete), this);
  g_signal_connect(window_, "destroy", G_CALLBACK(&on_destroy), this);

  std::string uri = std::string(manifest::kAppOrigin) + "/" + config.url;
  webkit_web_view_load_uri(view_, uri.c_str());
  if (config.maximized) gtk_window_maximize(window);
  if (config.fullscreen) gtk_window_fullscreen(window);
  if (config.visible) gtk_widget_show_all(window_);
  if (config.focus) gtk_widget_grab_focus(view);
}

void GtkBackend::run() {
  if (quit_requested_) return;
  running_ = true;
  gtk_main();
  running_ = false;
}

void GtkBackend::quit() {
  quit_requested_ = true;
  if (running_) gtk_main_quit();
}

void GtkBackend::run_script(std::string_view label, const std::string& script) {
  if (view_ == nullptr || label != label_) return;
  webkit_web_view_evaluate_javascript(view_, script.c_str(), static_cast<gssize>(script.size()),
                                      nullptr, nullptr, nullptr, nullptr, nullptr);
}

bool GtkBackend::destroy_later(std::string_view label) {
  if (window_ == nullptr || label != label_) return false;
  g_idle_add(
      [](gpointer self) -> gboolean {
        auto* b = static_cast<GtkBackend*>(self);
        if (b->window_ != nullptr) gtk_widget_destroy(b->window_);
        return G_SOURCE_REMOVE;
      },
      this);
  return true;
}

bool GtkBackend::focus(std::string_view label) {
  if (window_ == nullptr || label != label_) return false;
  // A hidden or minimised window stays as it is.
  if (gtk_widget_get_visible(window_) == FALSE) return true;
  GdkWindow* gdk = gtk_widget_get_window(window_);
  if (gdk != nullptr && (gdk_window_get_state(gdk) & GDK_WINDOW_STATE_ICONIFIED) != 0) return true;
  gtk_window_present(GTK_WINDOW(window_));
  return true;
}

MainThreadPoster GtkBackend::main_thread_poster() {
  // Only the default main context is touched, never the backend: the poster may outlive it.
  return [](std::function<void()> task) {
    using Task = std::function<void()>;
    // The main loop owns the task from here; its destroy notification frees it.
    auto held = std::make_unique<Task>(std::move(task));
    g_idle_add_full(
        G_PRIORITY_DEFAULT,
        [](gpointer data) -> gboolean {
          (*static_cast<Task*>(data))();
          return G_SOURCE_REMOVE;
        },
        held.release(), [](gpointer data) { std::unique_ptr<Task>(static_cast<Task*>(data)); });
  };
}

namespace {

// One request under the application's origin, answered from a worker thread's result.
struct AssetJob {
  GObjectPtr<WebKitURISchemeRequest> request;
  std::string uri;
  std::optional<manifest::AssetResponse> asset;
};

void send_asset(WebKitURISchemeRequest* request, const std::string& uri,
                std::optional<manifest::AssetResponse> asset) {
  if (!asset) {
    GError* error = g_error_new(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "no existe: %s", uri.c_str());
    webkit_uri_scheme_request_finish_error(request, error);
    g_error_free(error);
    return;
  }
  std::vector<std::pair<std::string, std::string>> headers;
  if (asset->policy) headers.emplace_back("Content-Security-Policy", *asset->policy);
  finish(request, 200, std::string(asset->content_type), std::move(asset->body), headers);
}

std::optional<manifest::AssetResponse> resolve_asset(BackendHost& host, const std::string& uri) {
  try {
    return host.on_asset(uri);
  } catch (const std::exception&) {
    return std::nullopt;  // out of memory while decompressing: the request fails, not the program
  }
}

// On the main thread: WebKit's objects are only touched there.
gboolean answer_asset(gpointer data) {
  std::unique_ptr<AssetJob> job(static_cast<AssetJob*>(data));
  send_asset(job->request.get(), job->uri, std::move(job->asset));
  return G_SOURCE_REMOVE;
}

}  // namespace

void GtkBackend::on_app_scheme(WebKitURISchemeRequest* request, gpointer self) {
  auto* b = static_cast<GtkBackend*>(self);
  const char* raw = webkit_uri_scheme_request_get_uri(request);
  std::string uri = raw ? raw : "";
  BackendHost* host = b->host_;
  if (host == nullptr) {
    send_asset(request, uri, std::nullopt);
    return;
  }
  // Decompressing a file (the Skia module is 8 MB) would stall the event loop for tens of
  // milliseconds: it runs on a worker thread and the answer is sent from the main thread.
  auto job = std::make_unique<AssetJob>();
  job->request = GObjectPtr<WebKitURISchemeRequest>::ref(request);
  job->uri = uri;
  auto workers = b->asset_workers_;
  ++*workers;
  try {
    std::thread([job = job.get(), host, workers] {
      job->asset = resolve_asset(*host, job->uri);
      --*workers;
      workers->notify_all();
      g_idle_add_full(G_PRIORITY_DEFAULT, &answer_asset, job, nullptr);
    }).detach();
    job.release();  // the worker hands it to answer_asset
  } catch (const std::system_error&) {
    --*workers;
    send_asset(request, uri, resolve_asset(*host, uri));
  }
}

void GtkBackend::on_ipc_scheme(WebKitURISchemeRequest* request, gpointer self) {
  auto* b = static_cast<GtkBackend*>(self);
  BridgeRequest r;
  const char* uri = webkit_uri_scheme_request_get_uri(request);
  const char* method = webkit_uri_scheme_request_get_http_method(request);
  r.uri = uri ? uri : "";
  r.method = method ? method : "GET";
  SoupMessageHeaders* headers = webkit_uri_scheme_request_get_http_headers(request);
  r.content_type = header(headers, "Content-Type");
  r.args_header = header(headers, "Vantile-Args");
  r.origin_header = header(headers, "Origin");
  GObjectPtr<GInputStream> body(webkit_uri_scheme_request_get_http_body(request));
  r.body = read_all(body.get());
  WebKitWebView* view = webkit_uri_scheme_request_get_web_view(request);
  if (view != nullptr && view == b->view_) {
    const char* page = webkit_web_view_get_uri(view);
    r.page_uri = page ? page : "";
    r.window_label = b->label_;
  }
  if (b->host_ == nullptr) {
    finish(request, 400, "text/plain; charset=utf-8", std::string("la aplicación no está lista"),
           {});
    return;
  }
  auto held = GObjectPtr<WebKitURISchemeRequest>::ref(request);
  b->host_->on_ipc(r, [held = std::make_shared<GObjectPtr<WebKitURISchemeRequest>>(
                           std::move(held))](BridgeResponse response) {
    finish(held->get(), response.status, response.content_type, std::move(response.body),
           response.headers);
  });
}

gboolean GtkBackend::on_decide_policy(WebKitWebView* /*view*/, WebKitPolicyDecision* decision,
                                      WebKitPolicyDecisionType type, gpointer self) {
  auto* b = static_cast<GtkBackend*>(self);
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
  auto* nav = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
  WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(nav);
  WebKitURIRequest* req = webkit_navigation_action_get_request(action);
  const char* uri = webkit_uri_request_get_uri(req);
  std::string target = uri ? uri : "";
  Navigation verdict = decide_navigation(target);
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
  if (event == WEBKIT_LOAD_COMMITTED && b->host_ != nullptr) b->host_->on_page_started(b->label_);
}

gboolean GtkBackend::on_delete(GtkWidget* /*window*/, GdkEvent* /*event*/, gpointer self) {
  auto* b = static_cast<GtkBackend*>(self);
  // A page that no longer answers cannot release a held-back close: let the window go.
  if (b->view_ != nullptr && webkit_web_view_get_is_web_process_responsive(b->view_) == FALSE) {
    return FALSE;
  }
  return b->host_ != nullptr && b->host_->on_close_requested(b->label_) ? TRUE : FALSE;
}

void GtkBackend::on_destroy(GtkWidget* /*window*/, gpointer self) {
  auto* b = static_cast<GtkBackend*>(self);
  b->window_ = nullptr;
  b->view_ = nullptr;
  if (b->host_ != nullptr) b->host_->on_window_destroyed(b->label_);
}

namespace {

GdkAtom uri_list_atom() {
  return gdk_atom_intern_static_string("text/uri-list");
}

// Files from another program; drags inside the page stay the web view's own.
bool is_file_drag(GdkDragContext* context) {
  if (gtk_drag_get_source_widget(context) != nullptr) return false;
  for (GList* t = gdk_drag_context_list_targets(context); t != nullptr; t = t->next) {
    if (GDK_POINTER_TO_ATOM(t->data) == uri_list_atom()) return true;
  }
  return false;
}

}  // namespace

void GtkBackend::emit_drag(DragEvent::Kind kind, double x, double y) {
  if (host_ == nullptr || view_ == nullptr) return;
  DragEvent e;
  e.kind = kind;
  int scale = gtk_widget_get_scale_factor(GTK_WIDGET(view_));
  e.x = x * scale;
  e.y = y * scale;
  if (kind == DragEvent::Enter || kind == DragEvent::Drop) e.paths = drag_paths_;
  host_->on_drag(label_, e);
}

gboolean GtkBackend::on_drag_motion(GtkWidget* view, GdkDragContext* context, gint x, gint y,
                                    guint time, gpointer self) {
  auto* b = static_cast<GtkBackend*>(self);
  if (!is_file_drag(context)) return FALSE;
  if (b->drag_leave_source_ != 0) {
    g_source_remove(b->drag_leave_source_);
    b->drag_leave_source_ = 0;
  }
  b->drag_x_ = x;
  b->drag_y_ = y;
  if (b->drag_phase_ == DragPhase::None) {
    b->drag_phase_ = DragPhase::Entering;
    gtk_drag_get_data(view, context, uri_list_atom(), time);
  } else if (b->drag_phase_ == DragPhase::Inside) {
    b->emit_drag(DragEvent::Over, x, y);
  }
  gdk_drag_status(context, GDK_ACTION_COPY, time);
  return TRUE;
}

void GtkBackend::on_drag_leave(GtkWidget* view, GdkDragContext* /*context*/, guint /*time*/,
                               gpointer self) {
  auto* b = static_cast<GtkBackend*>(self);
  if (b->drag_phase_ == DragPhase::None) return;
  g_signal_stop_emission_by_name(view, "drag-leave");
  // GTK sends a leave right before a drop: wait a turn to tell the two apart.
  if (b->drag_leave_source_ != 0) g_source_remove(b->drag_leave_source_);
  b->drag_leave_source_ = g_idle_add(
      [](gpointer data) -> gboolean {
        auto* backend = static_cast<GtkBackend*>(data);
        backend->drag_leave_source_ = 0;
        if (backend->drag_phase_ != DragPhase::Dropping) {
          if (backend->drag_phase_ == DragPhase::Inside) backend->emit_drag(DragEvent::Leave, 0, 0);
          backend->drag_phase_ = DragPhase::None;
          backend->drag_paths_.clear();
        }
        return G_SOURCE_REMOVE;
      },
      b);
}

gboolean GtkBackend::on_drag_drop(GtkWidget* view, GdkDragContext* context, gint x, gint y,
                                  guint time, gpointer self) {
  auto* b = static_cast<GtkBackend*>(self);
  if (!is_file_drag(context)) return FALSE;
  b->drag_phase_ = DragPhase::Dropping;
  b->drag_x_ = x;
  b->drag_y_ = y;
  gtk_drag_get_data(view, context, uri_list_atom(), time);
  return TRUE;
}

void GtkBackend::on_drag_data(GtkWidget* view, GdkDragContext* context, gint /*x*/, gint /*y*/,
                              GtkSelectionData* data, guint /*info*/, guint time, gpointer self) {
  auto* b = static_cast<GtkBackend*>(self);
  if (b->drag_phase_ == DragPhase::None || b->drag_phase_ == DragPhase::Inside) return;
  g_signal_stop_emission_by_name(view, "drag-data-received");
  const guchar* bytes = gtk_selection_data_get_data(data);
  gint length = gtk_selection_data_get_length(data);
  std::string list;
  if (bytes != nullptr && length > 0) list.assign(reinterpret_cast<const char*>(bytes), length);
  b->drag_paths_ = paths_from_uri_list(list);
  if (b->drag_phase_ == DragPhase::Entering) {
    b->drag_phase_ = DragPhase::Inside;
    b->emit_drag(DragEvent::Enter, b->drag_x_, b->drag_y_);
    return;
  }
  b->emit_drag(DragEvent::Drop, b->drag_x_, b->drag_y_);
  gtk_drag_finish(context, TRUE, FALSE, time);
  b->drag_phase_ = DragPhase::None;
  b->drag_paths_.clear();
}

#ifdef VANTILE_AUTOMATION
void GtkBackend::on_automation_started(WebKitWebContext* /*context*/,
                                       WebKitAutomationSession* session, gpointer self) {
  BoxedPtr<WebKitApplicationInfo, webkit_application_info_unref> owned(
      webkit_application_info_new());
  WebKitApplicationInfo* info = owned.get();
  webkit_application_info_set_name(info, std::string(manifest::kProductName).c_str());
  const auto version = manifest::parse_semver(manifest::kVersion);
  webkit_application_info_set_version(info, static_cast<guint64>(version.major),
                                      static_cast<guint64>(version.minor),
                                      static_cast<guint64>(version.patch));
  webkit_automation_session_set_application_info(session, info);
  g_signal_connect(session, "create-web-view", G_CALLBACK(&on_automation_create_view), self);
}

WebKitWebView* GtkBackend::on_automation_create_view(WebKitAutomationSession* /*session*/,
                                                     gpointer self) {
  // The driver works on the one window's web view; the program never opens another.
  return static_cast<GtkBackend*>(self)->view_;
}
#endif

}  // namespace vantile::shell::gtk
