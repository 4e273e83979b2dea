#include "gio_opener.hpp"

#include <gtk/gtk.h>

#include <string>

#include "../../base/gobject_ptr.hpp"

namespace vantile::shell::gtk {
namespace {

void launched(GObject* /*source*/, GAsyncResult* result, gpointer /*data*/) {
  GError* error = nullptr;
  // Nobody waits for the outcome: a link that cannot be shown is simply not shown.
  (void)g_app_info_launch_default_for_uri_finish(result, &error);
  base::ErrorPtr ignored(error);
}

}  // namespace

void GioUrlOpener::open(std::string_view url) {
  const std::string uri(url);
  // The display's launch context tells the desktop which window asked (startup notification).
  GdkDisplay* display = gdk_display_get_default();
  base::GObjectPtr<GAppLaunchContext> context(
      display != nullptr ? G_APP_LAUNCH_CONTEXT(gdk_display_get_app_launch_context(display))
                         : nullptr);
  // The asynchronous launch never waits on the started program (or the portal) on this thread;
  // the callback takes no pointer to this object, so it may outlive it.
  g_app_info_launch_default_for_uri_async(uri.c_str(), context.get(), nullptr, &launched, nullptr);
}

}  // namespace vantile::shell::gtk
