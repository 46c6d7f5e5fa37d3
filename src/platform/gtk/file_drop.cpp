#include "platform/gtk/file_drop.hpp"

#include <set>
#include <string>

#include "platform/gtk/bridge.hpp"

namespace tavlo::gtk {
namespace {

constexpr goffset kMaxDropBytes = 16 * 1024 * 1024;  // far above any roster; keeps a stray video out

// Windows that still exist; a read finishing after its window closed is dropped.
std::set<AppWindow*>& live_windows() {
  static std::set<AppWindow*> windows;
  return windows;
}

struct PendingRead {
  AppWindow* window;
  std::string name;
};

void on_loaded(GObject* source, GAsyncResult* result, gpointer data) {
  auto* read = static_cast<PendingRead*>(data);
  gchar* contents = nullptr;
  gsize length = 0;
  if (g_file_load_contents_finish(G_FILE(source), result, &contents, &length, nullptr, nullptr) &&
      live_windows().count(read->window)) {
    std::string_view text(contents, length);
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);  // as a browser's File.text() does
    gchar* valid = g_utf8_make_valid(text.data(), static_cast<gssize>(text.size()));
    emit_event(*read->window, "file-drop", {{"name", read->name}, {"text", valid}});
    g_free(valid);
  }
  g_free(contents);
  delete read;
}

void read_dropped_file(AppWindow& window, const std::string& uri) {
  gchar* path = g_filename_from_uri(uri.c_str(), nullptr, nullptr);  // local files only
  if (!path) return;
  GFile* file = g_file_new_for_path(path);
  g_free(path);
  GFileInfo* info = g_file_query_info(file, G_FILE_ATTRIBUTE_STANDARD_TYPE "," G_FILE_ATTRIBUTE_STANDARD_SIZE ","
                                      G_FILE_ATTRIBUTE_STANDARD_DISPLAY_NAME,
                                      G_FILE_QUERY_INFO_NONE, nullptr, nullptr);
  if (info && g_file_info_get_file_type(info) == G_FILE_TYPE_REGULAR && g_file_info_get_size(info) <= kMaxDropBytes) {
    auto* read = new PendingRead{&window, g_file_info_get_display_name(info)};
    g_file_load_contents_async(file, nullptr, on_loaded, read);
  }
  if (info) g_object_unref(info);
  g_object_unref(file);
}

void on_data_received(GtkWidget*, GdkDragContext* context, gint, gint, GtkSelectionData* data, guint, guint,
                      gpointer user) {
  auto& window = *static_cast<AppWindow*>(user);
  // Drags inside the app carry no files to import.
  if (gtk_drag_get_source_widget(context)) return;
  gchar** uris = gtk_selection_data_get_uris(data);
  if (!uris) return;
  window.drop_context = context;
  window.drop_uris.clear();
  for (gchar** uri = uris; *uri; ++uri) window.drop_uris.emplace_back(*uri);
  g_strfreev(uris);
}

// WebKit asks for the data while the drag hovers; only the drop itself imports.
gboolean on_drop(GtkWidget*, GdkDragContext* context, gint, gint, guint, gpointer user) {
  auto& window = *static_cast<AppWindow*>(user);
  if (context == window.drop_context && !window.drop_uris.empty()) read_dropped_file(window, window.drop_uris.front());
  window.drop_context = nullptr;
  window.drop_uris.clear();
  return FALSE;  // WebKit finishes the drag as usual
}

}  // namespace

void accept_file_drops(AppWindow& window) {
  live_windows().insert(&window);
  g_signal_connect(window.view, "drag-data-received", G_CALLBACK(on_data_received), &window);
  g_signal_connect(window.view, "drag-drop", G_CALLBACK(on_drop), &window);
}

void forget_file_drops(AppWindow& window) { live_windows().erase(&window); }

}  // namespace tavlo::gtk
