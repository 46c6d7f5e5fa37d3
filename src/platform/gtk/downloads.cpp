#include "platform/gtk/downloads.hpp"

#include <glib/gstdio.h>

namespace tavlo::gtk {
namespace {

std::string downloads_folder() {
  const char* folder = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
  if (folder) return folder;
  gchar* fallback = g_build_filename(g_get_home_dir(), "Downloads", nullptr);
  std::string result = fallback;
  g_free(fallback);
  return result;
}

std::string join(const std::string& folder, const std::string& name) {
  gchar* path = g_build_filename(folder.c_str(), name.c_str(), nullptr);
  std::string result = path;
  g_free(path);
  return result;
}

gboolean on_decide_destination(WebKitDownload* download, gchar* suggested, gpointer) {
  const std::string folder = downloads_folder();
  g_mkdir_with_parents(folder.c_str(), 0755);
  const std::string path = free_path_in(folder, safe_file_name(suggested ? suggested : ""));
  webkit_download_set_allow_overwrite(download, FALSE);
  webkit_download_set_destination(download, path.c_str());
  return TRUE;
}

void on_download_started(WebKitWebContext*, WebKitDownload* download, gpointer) {
  g_signal_connect(download, "decide-destination", G_CALLBACK(on_decide_destination), nullptr);
}

}  // namespace

std::string safe_file_name(const std::string& suggested) {
  std::string name;
  for (unsigned char c : suggested) {
    if (c == '/' || c == '\\') name.clear();  // keep only the last path component
    else if (c >= 0x20 && c != 0x7f) name.push_back(static_cast<char>(c));
  }
  while (!name.empty() && (name.front() == '.' || name.front() == ' ')) name.erase(0, 1);
  while (!name.empty() && name.back() == ' ') name.pop_back();
  if (name.empty()) return "download";
  gchar* valid = g_utf8_make_valid(name.c_str(), static_cast<gssize>(name.size()));
  std::string result = valid;
  g_free(valid);
  return result;
}

std::string free_path_in(const std::string& folder, const std::string& file_name) {
  std::string path = join(folder, file_name);
  const auto dot = file_name.rfind('.');
  const bool has_ext = dot != std::string::npos && dot > 0;
  const std::string stem = has_ext ? file_name.substr(0, dot) : file_name;
  const std::string ext = has_ext ? file_name.substr(dot) : "";
  for (int n = 2; g_file_test(path.c_str(), G_FILE_TEST_EXISTS) && n < 10000; ++n)
    path = join(folder, stem + " (" + std::to_string(n) + ")" + ext);
  return path;
}

void handle_downloads(WebKitWebContext* context) {
  g_signal_connect(context, "download-started", G_CALLBACK(on_download_started), nullptr);
}

}  // namespace tavlo::gtk
