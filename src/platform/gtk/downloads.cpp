#include "platform/gtk/downloads.hpp"

#include <fcntl.h>
#include <glib/gstdio.h>

#include <cerrno>

#include "app/download_name.hpp"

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

void on_failed(WebKitDownload*, GError*, gpointer data) {
  // What is left at the claimed path is an empty or partial file: not the teacher's.
  g_remove(static_cast<const char*>(data));
}

gboolean on_decide_destination(WebKitDownload* download, gchar* suggested, gpointer) {
  const auto path = claim_destination(plain_file_name(suggested ? suggested : ""));
  if (!path) {
    webkit_download_cancel(download);  // WebKit's own fallback would write where it likes
    return TRUE;
  }
  // The claimed file is empty and ours: replacing it is the only overwrite allowed.
  webkit_download_set_allow_overwrite(download, TRUE);
  webkit_download_set_destination(download, path->c_str());
  g_signal_connect_data(download, "failed", G_CALLBACK(on_failed), g_strdup(path->c_str()),
                        reinterpret_cast<GClosureNotify>(+[](gpointer data, GClosure*) { g_free(data); }),
                        G_CONNECT_DEFAULT);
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

void handle_downloads(WebKitWebContext* context) {
  g_signal_connect(context, "download-started", G_CALLBACK(on_download_started), nullptr);
}

}  // namespace tavlo::gtk
