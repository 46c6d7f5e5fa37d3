#include "platform/gtk/window_icon.hpp"

#include <gtk/gtk.h>

#include <string>

namespace tavlo::gtk {
namespace {

// Rendered from the SVG at each size at build time and compiled in (cmake/window_icons.cmake).
constexpr int kIconSizes[] = {TAVLO_WINDOW_ICON_SIZES};
constexpr const char* kIconResources = "/tavlo/window-icons/";

void free_icon_list(gpointer icons) { g_list_free_full(static_cast<GList*>(icons), g_object_unref); }

// Only gdk-pixbuf is used here, which is safe off the UI thread. The small ready-made sizes
// decode in a few milliseconds; the start no longer shares its two cores with decoding and
// scaling the 1024 px icon.png.
void decode_icons(GTask* task, gpointer, gpointer, GCancellable*) {
  GList* icons = nullptr;
  for (int size : kIconSizes) {
    const std::string path = kIconResources + std::to_string(size) + ".png";
    if (GdkPixbuf* icon = gdk_pixbuf_new_from_resource(path.c_str(), nullptr)) icons = g_list_append(icons, icon);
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
