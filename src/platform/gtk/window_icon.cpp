#include "platform/gtk/window_icon.hpp"

#include <gtk/gtk.h>

#include "app/assets.hpp"

namespace tavlo::gtk {
namespace {

void free_icon_list(gpointer icons) { g_list_free_full(static_cast<GList*>(icons), g_object_unref); }

// Decoding the 1024 px original and scaling it took ~36 ms, before the first window existed.
// Only gdk-pixbuf is used here, which is safe off the UI thread.
void decode_icons(GTask* task, gpointer, gpointer, GCancellable*) {
  const assets::Response png = assets::lookup("/icon.png");
  GList* icons = nullptr;
  if (png.status == 200) {
    g_autoptr(GdkPixbufLoader) loader = gdk_pixbuf_loader_new_with_type("png", nullptr);
    const bool decoded =
        loader &&
        gdk_pixbuf_loader_write(loader, reinterpret_cast<const guchar*>(png.body.data()), png.body.size(), nullptr) &&
        gdk_pixbuf_loader_close(loader, nullptr);
    if (GdkPixbuf* full = decoded ? gdk_pixbuf_loader_get_pixbuf(loader) : nullptr) {
      // A few sizes the window manager and taskbar pick from; the original is far too large.
      for (int size : {16, 32, 48, 64, 128, 256})
        icons = g_list_append(icons, gdk_pixbuf_scale_simple(full, size, size, GDK_INTERP_TILES));
    } else if (loader && !decoded) {
      gdk_pixbuf_loader_close(loader, nullptr);
    }
  }
  g_task_return_pointer(task, icons, free_icon_list);
}

void set_icons(GObject*, GAsyncResult* result, gpointer) {
  GList* icons = static_cast<GList*>(g_task_propagate_pointer(G_TASK(result), nullptr));
  if (!icons) return;
  gtk_window_set_default_icon_list(icons);
  free_icon_list(icons);
}

}  // namespace

void install_window_icon() {
  g_autoptr(GTask) task = g_task_new(nullptr, nullptr, set_icons, nullptr);
  g_task_run_in_thread(task, decode_icons);
}

}  // namespace tavlo::gtk
