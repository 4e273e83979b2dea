/*
 * Shows a native file chooser for a request and hands its answer to a callback, without waiting
 * for the user. The dialog is set up from the request, then its "response" handler takes ownership
 * of the callback in a Pending. The handler and the clean-up of its data share the answered flag,
 * so the callback runs once, with a path or with nothing. The dialog's single reference is not
 * stored anywhere: the response handler drops it.
 */
#include "gtk_dialogs.hpp"

#include <gtk/gtk.h>

#include <memory>

#include "../../base/gobject_ptr.hpp"

namespace vantile::shell::gtk {
namespace {

// The dialog's own state, owned by its "response" handler: freed when the handler is
// disconnected with the dialog, whether or not the user answered.
struct Pending {
  DialogDone done;
  bool answered = false;
};

// Picks the first visible top-level in GTK's list, whether or not it has the focus; with none
// visible the dialog gets no parent. Only the list is freed, as the windows in it are borrowed.
GtkWindow* active_window() {
  GtkWindow* found = nullptr;
  base::BoxedPtr<GList, g_list_free> all(gtk_window_list_toplevels());
  for (GList* w = all.get(); w != nullptr; w = w->next) {
    if (gtk_widget_get_visible(GTK_WIDGET(w->data)) != FALSE) {
      found = GTK_WINDOW(w->data);
      break;
    }
  }
  return found;
}

// Any response but accept, such as cancelling or closing, gives no path. So does an accepted
// choice that has no local file name.
void on_response(GtkNativeDialog* dialog, gint response, gpointer data) {
  auto* pending = static_cast<Pending*>(data);
  std::optional<std::string> path;
  if (response == GTK_RESPONSE_ACCEPT) {
    base::CharPtr file(gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog)));
    if (file) path = file.get();
  }
  if (!pending->answered) {
    // Set before the callback runs and before the unref below, which can lead to free_pending:
    // that must find the question already answered.
    pending->answered = true;
    pending->done(std::move(path));
  }
  // The last reference: the handler's data goes with the dialog.
  g_object_unref(dialog);
}

void free_pending(gpointer data, GClosure* /*closure*/) {
  auto pending = base::take_data<Pending>(data);
  // A dialog that goes without an answer still answers once.
  if (!pending->answered) pending->done(std::nullopt);
}

}  // namespace

void GtkDialogs::show(const DialogRequest& request, DialogDone done) {
  GtkFileChooserAction action = GTK_FILE_CHOOSER_ACTION_OPEN;
  if (request.kind == DialogRequest::Save) action = GTK_FILE_CHOOSER_ACTION_SAVE;
  // Tested last, so a request for a directory picks a folder whatever its kind.
  if (request.directory) action = GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER;
  const char* accept = request.kind == DialogRequest::Save ? "_Guardar" : "_Abrir";
  std::string title = request.title;
  if (title.empty()) title = request.kind == DialogRequest::Save ? "Guardar" : "Abrir";
  GtkFileChooserNative* dialog =
      gtk_file_chooser_native_new(title.c_str(), active_window(), action, accept, "_Cancelar");
  auto* chooser = GTK_FILE_CHOOSER(dialog);
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), TRUE);
  if (request.kind == DialogRequest::Save) {
    gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
  }
  for (const auto& f : request.filters) {
    GtkFileFilter* filter = gtk_file_filter_new();  // floating: the chooser takes it
    gtk_file_filter_set_name(filter, f.name.c_str());
    for (const auto& ext : f.extensions) {
      // For "png" the filter takes "*.png" and "*.PNG". An extension without lower-case letters,
      // such as "001", gives the same pattern twice and is added once.
      std::string pattern = "*." + ext;
      gtk_file_filter_add_pattern(filter, pattern.c_str());
      // The chooser's patterns are case-sensitive: also take the upper-case spelling.
      std::string upper = pattern;
      for (char& c : upper) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
      }
      if (upper != pattern) gtk_file_filter_add_pattern(filter, upper.c_str());
    }
    gtk_file_chooser_add_filter(chooser, filter);
  }
  if (request.default_path && !request.default_path->empty()) {
    const std::string& p = *request.default_path;
    // A relative path only serves as the suggested name when saving. Of the absolute ones, an
    // existing directory becomes the starting folder. Otherwise "/home/a/b.txt" is split for
    // saving into the folder "/home/a" and the name "b.txt", since the file need not exist yet,
    // and is preselected whole for opening.
    if (p.front() != '/') {
      if (request.kind == DialogRequest::Save)
        gtk_file_chooser_set_current_name(chooser, p.c_str());
    } else if (g_file_test(p.c_str(), G_FILE_TEST_IS_DIR) != FALSE) {
      gtk_file_chooser_set_current_folder(chooser, p.c_str());
    } else if (request.kind == DialogRequest::Save) {
      base::CharPtr dir(g_path_get_dirname(p.c_str()));
      base::CharPtr name(g_path_get_basename(p.c_str()));
      gtk_file_chooser_set_current_folder(chooser, dir.get());
      gtk_file_chooser_set_current_name(chooser, name.get());
    } else {
      gtk_file_chooser_set_filename(chooser, p.c_str());
    }
  }
  g_signal_connect_data(dialog, "response", G_CALLBACK(&on_response),
                        base::give_data<Pending>(Pending{std::move(done)}), &free_pending,
                        GConnectFlags{});
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
}

}  // namespace vantile::shell::gtk
