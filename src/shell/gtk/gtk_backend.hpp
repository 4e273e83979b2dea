// The window system and web view on GTK 3 and WebKitGTK 4.1.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "../backend.hpp"
#include "gobject_ptr.hpp"

namespace vantile::shell::gtk {

struct GtkOptions {
  // Test-only: lets WebKit's WebDriver drive the window's web view. Release builds never set it.
  bool automation = false;
  // Benchmark-only: report the first painted frame and peak memory, then quit.
  bool first_frame_probe = false;
};

class GtkBackend final : public Backend {
 public:
  explicit GtkBackend(GtkOptions options);
  ~GtkBackend() override;

  void init() override;
  void create_window(const manifest::WindowConfig& config, const manifest::Context& context,
                     BackendHost& host) override;
  void run() override;
  void quit() override;
  void run_script(std::string_view label, const std::string& script) override;
  bool destroy_later(std::string_view label) override;
  bool focus(std::string_view label) override;
  [[nodiscard]] MainThreadPoster main_thread_poster() override;

 private:
  static void on_app_scheme(WebKitURISchemeRequest* request, gpointer self);
  static void on_ipc_scheme(WebKitURISchemeRequest* request, gpointer self);
  static gboolean on_decide_policy(WebKitWebView* view, WebKitPolicyDecision* decision,
                                   WebKitPolicyDecisionType type, gpointer self);
  static void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer self);
  static gboolean on_delete(GtkWidget* window, GdkEvent* event, gpointer self);
  static void on_destroy(GtkWidget* window, gpointer self);
  static gboolean on_drag_motion(GtkWidget* view, GdkDragContext* context, gint x, gint y,
                                 guint time, gpointer self);
  static void on_drag_leave(GtkWidget* view, GdkDragContext* context, guint time, gpointer self);
  static gboolean on_drag_drop(GtkWidget* view, GdkDragContext* context, gint x, gint y, guint time,
                               gpointer self);
  static void on_drag_data(GtkWidget* view, GdkDragContext* context, gint x, gint y,
                           GtkSelectionData* data, guint info, guint time, gpointer self);
  void emit_drag(DragEvent::Kind kind, double x, double y);
  static void on_automation_started(WebKitWebContext* context, WebKitAutomationSession* session,
                                    gpointer self);
  static WebKitWebView* on_automation_create_view(WebKitAutomationSession* session, gpointer self);

  GtkOptions options_;
  BackendHost* host_ = nullptr;
  std::string label_;
  GObjectPtr<WebKitWebContext> web_context_;
  GObjectPtr<WebKitUserContentManager> content_;
  GObjectPtr<GdkPixbuf> icon_;
  // Owned by GTK's list of top-levels; cleared when the window is destroyed.
  GtkWidget* window_ = nullptr;
  WebKitWebView* view_ = nullptr;
  // Files dragged from outside: asked for on entry and on drop.
  enum class DragPhase { None, Entering, Inside, Dropping } drag_phase_ = DragPhase::None;
  std::vector<std::string> drag_paths_;
  double drag_x_ = 0;
  double drag_y_ = 0;
  guint drag_leave_source_ = 0;
  bool running_ = false;
  bool quit_requested_ = false;
  // Interface files are decompressed on worker threads; the backend outlives none of them.
  std::shared_ptr<std::atomic<int>> asset_workers_ = std::make_shared<std::atomic<int>>(0);
};

}  // namespace vantile::shell::gtk
