#include "platform/gtk/file_drop.hpp"

#include <memory>
#include <string>

#include "platform/gtk/bridge.hpp"

namespace tavlo::gtk {
namespace {

// The largest workbook the page takes (pictures and compression); it refuses text past 8 MB,
// which local storage could never hold. Keeps a stray video out.
constexpr goffset kMaxDropBytes = 20 * 1024 * 1024;

constexpr const char* kTooLarge = "文件超过 20 MB";
constexpr const char* kNotRegular = "不是普通文件";
constexpr const char* kUnreadable = "无法读取文件";
constexpr const char* kNotLocal = "只能导入本机上的文件";

// A read outlives neither its window nor the window's cancellable: it holds a reference to
// the cancellable and looks at it before touching the window, which may be gone by then.
struct PendingRead {
  AppWindow* window;
  std::string name;
  GCancellable* cancellable;  // a reference of its own
  ~PendingRead() { g_clear_object(&cancellable); }
};

void refuse(AppWindow& window, const std::string& name, const char* reason) {
  emit_event(window, "file-drop", {{"name", name}, {"error", reason}});
}

void on_loaded(GObject* source, GAsyncResult* result, gpointer data) {
  std::unique_ptr<PendingRead> read(static_cast<PendingRead*>(data));
  g_autofree gchar* contents = nullptr;
  gsize length = 0;
  const bool loaded = g_file_load_contents_finish(G_FILE(source), result, &contents, &length, nullptr, nullptr);
  if (g_cancellable_is_cancelled(read->cancellable)) return;
  AppWindow& window = *read->window;
  // The bytes go as they are: the page decodes text and reads workbooks exactly as for a
  // file chosen in the picker, so both ways in accept and refuse the same files.
  if (!loaded) refuse(window, read->name, kUnreadable);
  else if (length > static_cast<gsize>(kMaxDropBytes)) refuse(window, read->name, kTooLarge);  // grew meanwhile
  else {
    g_autofree gchar* encoded = g_base64_encode(reinterpret_cast<const guchar*>(contents), length);
    emit_event(window, "file-drop", {{"name", read->name}, {"bytes", encoded}});
  }
}

std::string shown_name(GFile* file, GFileInfo* info) {
  if (info && g_file_info_get_display_name(info)) return g_file_info_get_display_name(info);
  g_autofree gchar* base = g_file_get_basename(file);
  g_autofree gchar* shown = base ? g_filename_display_name(base) : g_strdup("");
  return shown;
}

void read_dropped_file(AppWindow& window, const std::string& uri) {
  g_autofree gchar* path = g_filename_from_uri(uri.c_str(), nullptr, nullptr);  // file: URIs of this machine only
  if (!path) {
    g_autofree gchar* base = g_path_get_basename(uri.c_str());
    refuse(window, base, kNotLocal);
    return;
  }
  g_autoptr(GFile) file = g_file_new_for_path(path);
  g_autoptr(GFileInfo) info = g_file_query_info(
      file,
      G_FILE_ATTRIBUTE_STANDARD_TYPE "," G_FILE_ATTRIBUTE_STANDARD_SIZE "," G_FILE_ATTRIBUTE_STANDARD_DISPLAY_NAME,
      G_FILE_QUERY_INFO_NONE, nullptr, nullptr);
  const std::string name = shown_name(file, info);
  if (!info) refuse(window, name, kUnreadable);
  else if (g_file_info_get_file_type(info) != G_FILE_TYPE_REGULAR) refuse(window, name, kNotRegular);
  else if (g_file_info_get_size(info) > kMaxDropBytes) refuse(window, name, kTooLarge);
  else
    g_file_load_contents_async(file, window.reads, on_loaded,
                               new PendingRead{&window, name, G_CANCELLABLE(g_object_ref(window.reads))});
}

void on_data_received(GtkWidget*, GdkDragContext* context, gint, gint, GtkSelectionData* data, guint, guint,
                      gpointer user) {
  auto& window = *static_cast<AppWindow*>(user);
  // Drags inside the app carry no files to import.
  if (gtk_drag_get_source_widget(context)) return;
  g_auto(GStrv) uris = gtk_selection_data_get_uris(data);
  if (!uris) return;
  window.drop_context = context;
  window.drop_uris.clear();
  for (gchar** uri = uris; *uri; ++uri) window.drop_uris.emplace_back(*uri);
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
  g_signal_connect(window.view, "drag-data-received", G_CALLBACK(on_data_received), &window);
  g_signal_connect(window.view, "drag-drop", G_CALLBACK(on_drop), &window);
}

}  // namespace tavlo::gtk
