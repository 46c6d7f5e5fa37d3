#include "platform/gtk/window_icon.hpp"

#include <gtk/gtk.h>

#include "app/assets.hpp"

namespace tavlo::gtk {

void install_window_icon() {
  const assets::Response png = assets::lookup("/icon.png");
  if (png.status != 200) return;
  g_autoptr(GdkPixbufLoader) loader = gdk_pixbuf_loader_new_with_type("png", nullptr);
  if (!loader) return;
  const bool decoded =
      gdk_pixbuf_loader_write(loader, reinterpret_cast<const guchar*>(png.body.data()), png.body.size(), nullptr) &&
      gdk_pixbuf_loader_close(loader, nullptr);
  GdkPixbuf* full = decoded ? gdk_pixbuf_loader_get_pixbuf(loader) : nullptr;
  if (full) {
    // A few sizes the window manager and taskbar pick from; the 1024 px original is far too large.
    GList* icons = nullptr;
    for (int size : {16, 32, 48, 64, 128, 256})
      icons = g_list_append(icons, gdk_pixbuf_scale_simple(full, size, size, GDK_INTERP_TILES));
    gtk_window_set_default_icon_list(icons);
    g_list_free_full(icons, g_object_unref);
  }
  if (!decoded) gdk_pixbuf_loader_close(loader, nullptr);
}

}  // namespace tavlo::gtk
