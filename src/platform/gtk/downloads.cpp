#include "platform/gtk/downloads.hpp"

#include <fcntl.h>
#include <glib/gstdio.h>

#include <cerrno>

#include "app/download_name.hpp"
#include "platform/environment/shell_environment.hpp"
#include "platform/gtk/bridge.hpp"

namespace tavlo::gtk {
namespace {

constexpr int kMaxNumber = 9999;

std::string join(const std::string& folder, const std::string& name) {
  g_autofree gchar* path = g_build_filename(folder.c_str(), name.c_str(), nullptr);
  return path;
}

// The XDG Downloads folder when the desktop names one, then the home folder.
std::optional<std::string> claim_destination(const std::string& file_name) {
  if (const char* downloads = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD)) {
    g_mkdir_with_parents(downloads, 0755);
    if (auto path = claim_free_path(downloads, file_name)) return path;
  }
  return claim_free_path(g_get_home_dir(), file_name);
}

// The folder of the last file saved: what "open the folder" opens. Downloads end on the UI thread.
std::string& last_folder() {
  static std::string folder;
  return folder;
}

// One download from its destination on; freed with its signal handlers.
struct Saving {
  std::string path;
  bool failed = false;
};

AppWindow* window_of(WebKitDownload* download) {
  WebKitWebView* view = webkit_download_get_web_view(download);
  GtkWidget* toplevel = view ? gtk_widget_get_toplevel(GTK_WIDGET(view)) : nullptr;
  return toplevel && GTK_IS_WINDOW(toplevel) ? app_window_of(toplevel) : nullptr;
}

// The page says where the file went, or that it went nowhere, in its toast.
void tell_page(WebKitDownload* download, const std::string& event, nlohmann::ordered_json payload) {
  if (AppWindow* window = window_of(download)) emit_event(*window, event, payload);
}

void on_failed(WebKitDownload* download, GError*, gpointer data) {
  auto& saving = *static_cast<Saving*>(data);
  saving.failed = true;
  // What is left at the claimed path is an empty or partial file: not the teacher's.
  g_remove(saving.path.c_str());
  g_autofree gchar* name = g_path_get_basename(saving.path.c_str());
  tell_page(download, "download-failed", {{"name", name}});
}

void on_finished(WebKitDownload* download, gpointer data) {
  const auto& saving = *static_cast<Saving*>(data);
  if (saving.failed) return;  // "finished" follows "failed" too
  g_autofree gchar* folder = g_path_get_dirname(saving.path.c_str());
  g_autofree gchar* name = g_filename_display_basename(saving.path.c_str());
  g_autofree gchar* shown_folder = g_filename_display_name(folder);
  g_autofree gchar* folder_name = g_filename_display_basename(folder);
  last_folder() = folder;
  tell_page(download, "download-saved", {{"name", name}, {"folder", shown_folder}, {"folderName", folder_name}});
}

gboolean on_decide_destination(WebKitDownload* download, gchar* suggested, gpointer) {
  const auto path = claim_destination(plain_file_name(suggested ? suggested : ""));
  if (!path) {
    tell_page(download, "download-failed", {{"name", plain_file_name(suggested ? suggested : "")}});
    webkit_download_cancel(download);  // WebKit's own fallback would write where it likes
    return TRUE;
  }
  // The claimed file is empty and ours: replacing it is the only overwrite allowed.
  webkit_download_set_allow_overwrite(download, TRUE);
  webkit_download_set_destination(download, path->c_str());
  auto* saving = new Saving{*path};
  g_signal_connect(download, "failed", G_CALLBACK(on_failed), saving);
  g_signal_connect_data(
      download, "finished", G_CALLBACK(on_finished), saving,
      [](gpointer data, GClosure*) { delete static_cast<Saving*>(data); }, G_CONNECT_DEFAULT);
  return TRUE;
}

void on_download_started(WebKitWebContext*, WebKitDownload* download, gpointer) {
  g_signal_connect(download, "decide-destination", G_CALLBACK(on_decide_destination), nullptr);
}

}  // namespace

std::optional<std::string> claim_free_path(const std::string& folder, const std::string& file_name) {
  for (int n = 1; n <= kMaxNumber; ++n) {
    const std::string path = join(folder, numbered_file_name(file_name, n));
    // O_EXCL refuses an existing name, a symlink included, in one step with the creation.
    const int fd = g_open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd >= 0) {
      g_close(fd, nullptr);
      return path;
    }
    if (errno != EEXIST) return std::nullopt;  // no such folder, no permission: numbering will not help
  }
  return std::nullopt;
}

Result<> open_last_download_folder() {
  if (last_folder().empty()) return Error{"nothing has been saved yet"};
  g_autoptr(GFile) folder = g_file_new_for_path(last_folder().c_str());
  g_autofree gchar* uri = g_file_get_uri(folder);
  g_autoptr(GError) error = nullptr;
  if (!environment::launch_default_for_uri(uri, &error)) return Error{error ? error->message : "no file manager"};
  return {};
}

void handle_downloads(WebKitWebContext* context) {
  g_signal_connect(context, "download-started", G_CALLBACK(on_download_started), nullptr);
}

}  // namespace tavlo::gtk
