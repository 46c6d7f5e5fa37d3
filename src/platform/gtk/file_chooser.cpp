/*
 * Answers the page's file requests with a GTK dialog that does not block the main loop. The signal
 * handler builds and shows the dialog and returns at once; the answer comes later, from
 * on_response. A PendingChoice stored on the dialog carries the request between the two, and its
 * destroy notify cancels a request still open when the dialog goes. The folder of an accepted
 * choice is remembered for as long as the process runs.
 */
#include "platform/gtk/file_chooser.hpp"

#include <string>
#include <vector>

namespace tavlo::gtk {
namespace {

// What the page can import; GTK 3 matches patterns case-sensitively, so both cases are listed.
constexpr const char* kRosterPatterns[] = {"*.tavloroster", "*.xlsx", "*.xls", "*.csv", "*.txt", "*.json",
                                           "*.TAVLOROSTER", "*.XLSX", "*.XLS", "*.CSV", "*.TXT", "*.JSON"};

// The folder last chosen from, for the next import; the Documents folder (else home) at first.
std::string& last_folder() {
  static std::string folder;
  return folder;
}

std::string starting_folder() {
  // Tested on each call, since the remembered folder may have been removed or unmounted since the
  // last import.
  if (!last_folder().empty() && g_file_test(last_folder().c_str(), G_FILE_TEST_IS_DIR)) return last_folder();
  const char* documents = g_get_user_special_dir(G_USER_DIRECTORY_DOCUMENTS);
  if (documents && g_file_test(documents, G_FILE_TEST_IS_DIR)) return documents;
  return g_get_home_dir();
}

void add_filters(GtkFileChooser* chooser) {
  GtkFileFilter* rosters = gtk_file_filter_new();
  gtk_file_filter_set_name(rosters, "班级名单");
  for (const char* pattern : kRosterPatterns) gtk_file_filter_add_pattern(rosters, pattern);
  gtk_file_chooser_add_filter(chooser, rosters);
  GtkFileFilter* all = gtk_file_filter_new();
  gtk_file_filter_set_name(all, "所有文件");
  gtk_file_filter_add_pattern(all, "*");
  gtk_file_chooser_add_filter(chooser, all);
  // Adding a filter only lists it; this one makes the roster types the initial choice.
  gtk_file_chooser_set_filter(chooser, rosters);
}

// The request is answered exactly once: chosen files, or a cancel when the dialog goes any other way.
struct PendingChoice {
  WebKitFileChooserRequest* request;
  bool answered = false;
};

// Runs as the destroy notify of the dialog's data, so it also covers a dialog destroyed with its
// parent window, where no file was accepted.
void finish_choice(gpointer data) {
  auto* choice = static_cast<PendingChoice*>(data);
  if (!choice->answered) webkit_file_chooser_request_cancel(choice->request);
  g_object_unref(choice->request);
  delete choice;
}

void on_response(GtkDialog* dialog, gint response, gpointer data) {
  auto* choice = static_cast<PendingChoice*>(data);
  if (response == GTK_RESPONSE_ACCEPT) {
    GSList* names = gtk_file_chooser_get_filenames(GTK_FILE_CHOOSER(dialog));
    std::vector<const gchar*> paths;
    for (GSList* item = names; item; item = item->next) paths.push_back(static_cast<const gchar*>(item->data));
    if (!paths.empty()) {
      // The first file decides: /home/a/lists/one.csv makes the next import start in
      // /home/a/lists.
      gchar* folder = g_path_get_dirname(paths.front());
      last_folder() = folder;
      g_free(folder);
      // WebKit expects a null-terminated array. The pointers are borrowed from names, so that list
      // may be freed only after the call.
      paths.push_back(nullptr);
      webkit_file_chooser_request_select_files(choice->request, paths.data());
      choice->answered = true;
    }
    g_slist_free_full(names, g_free);
  }
  // Reached on every response; with nothing selected, dropping the dialog's data then cancels the
  // request.
  gtk_widget_destroy(GTK_WIDGET(dialog));
}

gboolean on_run_file_chooser(WebKitWebView*, WebKitFileChooserRequest* request, gpointer data) {
  auto& window = *static_cast<AppWindow*>(data);
  GtkWidget* dialog = gtk_file_chooser_dialog_new("导入名单", window.window, GTK_FILE_CHOOSER_ACTION_OPEN, "取消",
                                                  GTK_RESPONSE_CANCEL, "打开", GTK_RESPONSE_ACCEPT, nullptr);
  auto* chooser = GTK_FILE_CHOOSER(dialog);
  gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
  gtk_window_set_destroy_with_parent(GTK_WINDOW(dialog), TRUE);
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
  // The response handler reads local file names, which a remote location might not have.
  gtk_file_chooser_set_local_only(chooser, TRUE);
  gtk_file_chooser_set_select_multiple(chooser, webkit_file_chooser_request_get_select_multiple(request));
  gtk_file_chooser_set_current_folder(chooser, starting_folder().c_str());
  add_filters(chooser);
  // The extra reference keeps the request alive after this handler returns, until finish_choice
  // drops it.
  g_object_set_data_full(G_OBJECT(dialog), "tavlo-choice",
                         new PendingChoice{WEBKIT_FILE_CHOOSER_REQUEST(g_object_ref(request))}, finish_choice);
  g_signal_connect(dialog, "response", G_CALLBACK(on_response), g_object_get_data(G_OBJECT(dialog), "tavlo-choice"));
  gtk_widget_show(dialog);
  // TRUE tells WebKit the request is being handled, so its default chooser does not open as well.
  return TRUE;
}

}  // namespace

// The record is the user data, which is how release_app_view finds this handler to disconnect it.
void present_own_file_chooser(AppWindow& window) {
  g_signal_connect(window.view, "run-file-chooser", G_CALLBACK(on_run_file_chooser), &window);
}

}  // namespace tavlo::gtk
