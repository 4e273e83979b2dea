// Benchmark reference: the smallest WebKitGTK program that shows a page from the files on disk
// (the same built interface, or a small page), with the same first-frame probe as the program.
//
//   bench_reference <folder holding index.html>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "../src/shell/gtk/first_frame_probe.hpp"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "uso: bench_reference <carpeta dist>\n");
    return 2;
  }
  gtk_init(nullptr, nullptr);
  std::string index = std::filesystem::absolute(std::filesystem::path(argv[1]) / "index.html");
  WebKitUserContentManager* content = webkit_user_content_manager_new();
  vantile::shell::gtk::install_first_frame_probe(content, {}, [] { gtk_main_quit(); });
  WebKitSettings* settings =
      webkit_settings_new_with_settings("allow-file-access-from-file-urls", TRUE,
                                        "allow-universal-access-from-file-urls", TRUE, nullptr);
  GtkWidget* view = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "user-content-manager", content,
                                            "settings", settings, nullptr));
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 1280, 800);
  gtk_container_add(GTK_CONTAINER(window), view);
  std::string uri = "file://" + index;
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), uri.c_str());
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
