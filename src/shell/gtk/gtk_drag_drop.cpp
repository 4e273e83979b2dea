// Files dragged from other programs onto the window, reported to the page with their paths in
// order and the point in physical pixels.
#include <nlohmann/json.hpp>

#include "../json_bounds.hpp"
#include "gtk_backend.hpp"

namespace vantile::shell::gtk {
namespace {

// Interned atoms are equal when their names are, so targets can be compared by value.
GdkAtom uri_list_atom() {
  return gdk_atom_intern_static_string("text/uri-list");
}

// Files from another program; drags inside the page stay the web view's own.
bool is_file_drag(GdkDragContext* context) {
  // GTK knows the source widget only for drags that began in this program.
  if (gtk_drag_get_source_widget(context) != nullptr) return false;
  for (GList* t = gdk_drag_context_list_targets(context); t != nullptr; t = t->next) {
    if (GDK_POINTER_TO_ATOM(t->data) == uri_list_atom()) return true;
  }
  return false;
}

}  // namespace

// A drag-motion or drag-drop handler ends the emission by returning TRUE. The other two signals
// have no return value, so their handlers stop the emission by name to keep the web view's
// handling out.
void GtkBackend::connect_drag_signals(GtkWidget* view) {
  signals_.emplace_back(view, "drag-motion", G_CALLBACK(&on_drag_motion), this);
  signals_.emplace_back(view, "drag-leave", G_CALLBACK(&on_drag_leave), this);
  signals_.emplace_back(view, "drag-drop", G_CALLBACK(&on_drag_drop), this);
  signals_.emplace_back(view, "drag-data-received", G_CALLBACK(&on_drag_data), this);
}

// Turns GTK's logical coordinates into physical pixels: at scale 2 the point 100, 50 is reported
// as 200, 100. Paths go only with Enter and Drop, so drag_paths_ must be filled before either is
// sent.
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

// The first motion asks for the file list and Enter waits for the reply in on_drag_data. Motions
// in between only update the stored point, so Enter carries the latest one; Over follows only
// after Enter.
gboolean GtkBackend::on_drag_motion(GtkWidget* view, GdkDragContext* context, gint x, gint y,
                                    guint time, gpointer self) {
  auto* b = static_cast<GtkBackend*>(self);
  if (!is_file_drag(context)) return FALSE;
  // The drag is still here, so a leave waiting for its turn no longer counts.
  b->drag_leave_source_.reset();
  b->drag_x_ = x;
  b->drag_y_ = y;
  if (b->drag_phase_ == DragPhase::None) {
    // Set before the request, as on_drag_data ignores data that arrives in the None phase.
    b->drag_phase_ = DragPhase::Entering;
    gtk_drag_get_data(view, context, uri_list_atom(), time);
  } else if (b->drag_phase_ == DragPhase::Inside) {
    b->emit_drag(DragEvent::Over, x, y);
  }
  // Sent on every motion, since the source expects a status for each; it also shows the drag as a
  // copy.
  gdk_drag_status(context, GDK_ACTION_COPY, time);
  return TRUE;
}

void GtkBackend::on_drag_leave(GtkWidget* view, GdkDragContext* /*context*/, guint /*time*/,
                               gpointer self) {
  auto* b = static_cast<GtkBackend*>(self);
  // No file drag is being followed, so the web view handles the leave of its own drag.
  if (b->drag_phase_ == DragPhase::None) return;
  g_signal_stop_emission_by_name(view, "drag-leave");
  // GTK sends a leave right before a drop: wait a turn to tell the two apart.
  b->drag_leave_source_.reset(g_idle_add(
      [](gpointer data) -> gboolean {
        auto* backend = static_cast<GtkBackend*>(data);
        backend->drag_leave_source_.forget();
        // In the Dropping phase the list is still on its way and on_drag_data does the clearing. A
        // drag that left while Entering resets quietly: the page saw no Enter, so it gets no
        // Leave.
        if (backend->drag_phase_ != DragPhase::Dropping) {
          if (backend->drag_phase_ == DragPhase::Inside) backend->emit_drag(DragEvent::Leave, 0, 0);
          backend->drag_phase_ = DragPhase::None;
          backend->drag_paths_.clear();
        }
        return G_SOURCE_REMOVE;
      },
      b));
}

// Asks for the list again instead of using the one from entry; the Dropping phase makes
// on_drag_data report the reply as a Drop.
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
  // Only the Entering and Dropping phases have a request of this class open; other data is left to
  // the web view.
  if (b->drag_phase_ == DragPhase::None || b->drag_phase_ == DragPhase::Inside) return;
  g_signal_stop_emission_by_name(view, "drag-data-received");
  const guchar* bytes = gtk_selection_data_get_data(data);
  gint length = gtk_selection_data_get_length(data);
  std::string list;
  // GTK gives a negative length when the transfer failed; the list then stays empty and the event
  // is still sent, so the phase moves on.
  if (bytes != nullptr && length > 0) list.assign(reinterpret_cast<const char*>(bytes), length);
  b->drag_paths_ = paths_from_uri_list(list);
  if (b->drag_phase_ == DragPhase::Entering) {
    b->drag_phase_ = DragPhase::Inside;
    b->emit_drag(DragEvent::Enter, b->drag_x_, b->drag_y_);
    return;
  }
  b->emit_drag(DragEvent::Drop, b->drag_x_, b->drag_y_);
  // Tells the source that the drop succeeded and, with FALSE, that it must not delete its files.
  gtk_drag_finish(context, TRUE, FALSE, time);
  b->drag_phase_ = DragPhase::None;
  b->drag_paths_.clear();
}

void GtkBackend::install_test_drop() {
#ifdef VANTILE_AUTOMATION
  // The page posts {uris: "text/uri-list", x, y} (logical pixels), as a drag's data would come.
  webkit_user_content_manager_register_script_message_handler(content_.get(), "vantileTestDrop");
  signals_.emplace_back(content_.get(), "script-message-received::vantileTestDrop",
                        G_CALLBACK(&on_test_drop), this);
#endif
}

// Sends a single Drop, with no Enter before it and no change of phase. The list goes through the
// same parser as a real drag's, and the point is scaled by emit_drag.
void GtkBackend::on_test_drop(WebKitUserContentManager* /*manager*/, WebKitJavascriptResult* result,
                              gpointer self) {
#ifdef VANTILE_AUTOMATION
  auto* b = static_cast<GtkBackend*>(self);
  JSCValue* value = webkit_javascript_result_get_js_value(result);
  base::CharPtr text(jsc_value_to_json(value, 0));
  if (!text) return;
  auto message = parse_bounded_json(text.get());
  text.reset();
  // The object test must come first, as indexing an array or a number by key throws. A missing key
  // reads as null, fails its type test and drops the message.
  if (!message || !message->is_object() || !(*message)["uris"].is_string() ||
      !(*message)["x"].is_number() || !(*message)["y"].is_number()) {
    return;
  }
  b->drag_paths_ = paths_from_uri_list((*message)["uris"].get<std::string>());
  b->emit_drag(DragEvent::Drop, (*message)["x"].get<double>(), (*message)["y"].get<double>());
  b->drag_paths_.clear();
#else
  (void)result;
  (void)self;
#endif
}

}  // namespace vantile::shell::gtk
