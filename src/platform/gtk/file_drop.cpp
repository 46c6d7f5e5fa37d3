#include "platform/gtk/file_drop.hpp"

#include <set>
#include <string>

#include "platform/gtk/bridge.hpp"

namespace tavlo::gtk {
namespace {

constexpr goffset kMaxDropBytes = 20 * 1024 * 1024;  // far above any roster; keeps a stray video out

constexpr const char* kTooLarge = "文件超过 20 MB";
constexpr const char* kNotRegular = "不是普通文件";
constexpr const char* kUnreadable = "无法读取文件";
constexpr const char* kNotLocal = "只能导入本机上的文件";

// Windows that still exist; a read finishing after its window closed is dropped.
std::set<AppWindow*>& live_windows() {
  static std::set<AppWindow*> windows;
  return windows;
}

struct PendingRead {
  AppWindow* window;
  std::string name;
};

void refuse(AppWindow& window, const std::string& name, const char* reason) {
  emit_event(window, "file-drop", {{"name", name}, {"error", reason}});
}

void on_loaded(GObject* source, GAsyncResult* result, gpointer data) {
  auto* read = static_cast<PendingRead*>(data);
  gchar* contents = nullptr;
  gsize length = 0;
  const bool loaded = g_file_load_contents_finish(G_FILE(source), result, &contents, &length, nullptr, nullptr);
  if (live_windows().count(read->window)) {
    // The bytes go as they are: the page decodes text and reads workbooks exactly as for a
    // file chosen in the picker, so both ways in accept and refuse the same files.
    if (!loaded) refuse(*read->window, read->name, kUnreadable);
    else if (length > static_cast<gsize>(kMaxDropBytes))
      refuse(*read->window, read->name, kTooLarge);  // grew meanwhile
    else {
      gchar* encoded = g_base64_encode(reinterpret_cast<const guchar*>(contents), length);
      emit_event(*read->window, "file-drop", {{"name", read->name}, {"bytes", encoded}});
      g_free(encoded);
    }
  }
  g_free(contents);
  delete read;
}

std::string shown_name(GFile* file, GFileInfo* info) {
  if (info && g_file_info_get_display_name(info)) return g_file_info_get_display_name(info);
  gchar* base = g_file_get_basename(file);
  gchar* shown = base ? g_filename_display_name(base) : g_strdup("");
  std::string name = shown;
  g_free(shown);
  g_free(base);
  return name;
}

void read_dropped_file(AppWindow& window, const std::string& uri) {
  gchar* path = g_filename_from_uri(uri.c_str(), nullptr, nullptr);  // file: URIs of this machine only
  if (!path) {
    gchar* base = g_path_get_basename(uri.c_str());
    refuse(window, base, kNotLocal);
    g_free(base);
    return;
  }
  GFile* file = g_file_new_for_path(path);
  g_free(path);
  GFileInfo* info = g_file_query_info(file,
                                      G_FILE_ATTRIBUTE_STANDARD_TYPE "," G_FILE_ATTRIBUTE_STANDARD_SIZE
                                                                     "," G_FILE_ATTRIBUTE_STANDARD_DISPLAY_NAME,
                                      G_FILE_QUERY_INFO_NONE, nullptr, nullptr);
  const std::string name = shown_name(file, info);
  if (!info) refuse(window, name, kUnreadable);
  else if (g_file_info_get_file_type(info) != G_FILE_TYPE_REGULAR) refuse(window, name, kNotRegular);
  else if (g_file_info_get_size(info) > kMaxDropBytes) refuse(window, name, kTooLarge);
  else g_file_load_contents_async(file, nullptr, on_loaded, new PendingRead{&window, name});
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
