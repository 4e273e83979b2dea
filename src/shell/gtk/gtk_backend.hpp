// The window system and web view on GTK 3 and WebKitGTK 4.1. One class over three files: the
// window (gtk_backend.cpp), the URI schemes (gtk_uri_schemes.cpp) and drag and drop
// (gtk_drag_drop.cpp).
//
// Ownership: GObjects are held by base::GObjectPtr; every signal handler that points at the
// backend is a base::SignalConnection and every idle or timeout source that does is a
// base::SourceGuard, so none outlives it; posted tasks are owned by their source and freed by its
// destroy notification.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "../../base/gobject_ptr.hpp"
#include "../backend.hpp"

namespace vantile::shell::gtk {

struct GtkOptions {
  // Test-only: lets WebKit's WebDriver drive the window's web view. Release builds never set it.
  bool automation = false;
  // Benchmark-only: report the first painted frame, then the interactive welcome screen with
  // this many recent projects listed, each with the peak memory; then quit.
  bool first_frame_probe = false;
  int bench_recents = 0;
};

class GtkBackend final : public Backend {
 public:
  explicit GtkBackend(GtkOptions options);
  ~GtkBackend() override;
  GtkBackend(const GtkBackend&) = delete;
  GtkBackend& operator=(const GtkBackend&) = delete;

  void init() override;
  void create_window(const manifest::WindowConfig& config, const manifest::Context& context,
                     BackendHost& host) override;
  void run() override;
  void quit() override;
  void run_script(std::string_view label, const std::string& script) override;
  bool destroy_later(std::string_view label) override;
  bool focus(std::string_view label) override;
  void post(Task task) override;
  void post_delayed(unsigned milliseconds, Task task) override;

 private:
  // The URI schemes.
  void register_schemes();
  static void on_app_scheme(WebKitURISchemeRequest* request, gpointer self);
  static void on_ipc_scheme(WebKitURISchemeRequest* request, gpointer self);

  // The window.
  static gboolean on_decide_policy(WebKitWebView* view, WebKitPolicyDecision* decision,
                                   WebKitPolicyDecisionType type, gpointer self);
  static void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer self);
  static void on_web_process_gone(WebKitWebView* view, WebKitWebProcessTerminationReason reason,
                                  gpointer self);
  static gboolean on_delete(GtkWidget* window, GdkEvent* event, gpointer self);
  static void on_destroy(GtkWidget* window, gpointer self);
  static void on_automation_started(WebKitWebContext* context, WebKitAutomationSession* session,
                                    gpointer self);
  static WebKitWebView* on_automation_create_view(WebKitAutomationSession* session, gpointer self);

  // Drag and drop.
  void connect_drag_signals(GtkWidget* view);
  static gboolean on_drag_motion(GtkWidget* view, GdkDragContext* context, gint x, gint y,
                                 guint time, gpointer self);
  static void on_drag_leave(GtkWidget* view, GdkDragContext* context, guint time, gpointer self);
  static gboolean on_drag_drop(GtkWidget* view, GdkDragContext* context, gint x, gint y, guint time,
                               gpointer self);
  static void on_drag_data(GtkWidget* view, GdkDragContext* context, gint x, gint y,
                           GtkSelectionData* data, guint info, guint time, gpointer self);
  // Test-only: a drop made by the page through a script message, as if from another program.
  void install_test_drop();
  static void on_test_drop(WebKitUserContentManager* manager, WebKitJavascriptResult* result,
                           gpointer self);
  void emit_drag(DragEvent::Kind kind, double x, double y);

  GtkOptions options_;
  BackendHost* host_ = nullptr;
  std::string label_;
  base::GObjectPtr<WebKitWebContext> web_context_;
  base::GObjectPtr<WebKitUserContentManager> content_;
  base::GObjectPtr<GdkPixbuf> icon_;
  // Owned by GTK's list of top-levels; cleared when the window is destroyed.
  GtkWidget* window_ = nullptr;
  WebKitWebView* view_ = nullptr;
  std::vector<base::SignalConnection> signals_;
  base::SourceGuard destroy_source_;
  // Files dragged from outside: asked for on entry and on drop.
  enum class DragPhase { None, Entering, Inside, Dropping } drag_phase_ = DragPhase::None;
  std::vector<std::string> drag_paths_;
  double drag_x_ = 0;
  double drag_y_ = 0;
  base::SourceGuard drag_leave_source_;
  bool running_ = false;
  bool quit_requested_ = false;
  // Interface files are decompressed on worker threads; the backend outlives none of them.
  std::shared_ptr<std::atomic<int>> asset_workers_ = std::make_shared<std::atomic<int>>(0);
};

}  // namespace vantile::shell::gtk
