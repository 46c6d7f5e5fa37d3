#include "platform/gtk/script_dialogs.hpp"

#include <gtk/gtk.h>

#include "app/config.hpp"

namespace tavlo::gtk {
namespace {

constexpr const char* kOk = "确定";
constexpr const char* kCancel = "取消";

// The page waits until its dialog is closed, so exactly one close answers it, whether the
// teacher answered or the dialog went with its window.
struct Asking {
  WebKitScriptDialog* dialog;  // a reference of its own
  bool answered = false;

  void answer(bool confirmed) {
    if (answered) return;
    answered = true;
    if (webkit_script_dialog_get_dialog_type(dialog) == WEBKIT_SCRIPT_DIALOG_CONFIRM)
      webkit_script_dialog_confirm_set_confirmed(dialog, confirmed);
    webkit_script_dialog_close(dialog);
  }
  ~Asking() {
    answer(false);
    webkit_script_dialog_unref(dialog);
  }
};

// Return picks 确定 (the default response); Escape and the window's close button cancel.
void on_response(GtkDialog* box, gint response, gpointer data) {
  static_cast<Asking*>(data)->answer(response == GTK_RESPONSE_OK);
  gtk_widget_destroy(GTK_WIDGET(box));
}

gboolean on_script_dialog(WebKitWebView* view, WebKitScriptDialog* dialog, gpointer) {
  const WebKitScriptDialogType type = webkit_script_dialog_get_dialog_type(dialog);
  if (type != WEBKIT_SCRIPT_DIALOG_ALERT && type != WEBKIT_SCRIPT_DIALOG_CONFIRM)
    return FALSE;  // the pages use neither
  GtkWidget* toplevel = gtk_widget_get_toplevel(GTK_WIDGET(view));
  GtkWindow* parent = GTK_IS_WINDOW(toplevel) ? GTK_WINDOW(toplevel) : nullptr;
  GtkWidget* box =
      gtk_message_dialog_new(parent, GtkDialogFlags(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
                             GTK_MESSAGE_OTHER, GTK_BUTTONS_NONE, "%s", webkit_script_dialog_get_message(dialog));
  gtk_window_set_title(GTK_WINDOW(box), std::string(config::kConfig.identity.product).c_str());
  if (type == WEBKIT_SCRIPT_DIALOG_CONFIRM) gtk_dialog_add_button(GTK_DIALOG(box), kCancel, GTK_RESPONSE_CANCEL);
  GtkWidget* ok = gtk_dialog_add_button(GTK_DIALOG(box), kOk, GTK_RESPONSE_OK);
  gtk_dialog_set_default_response(GTK_DIALOG(box), GTK_RESPONSE_OK);
  g_signal_connect_data(
      box, "response", G_CALLBACK(on_response), new Asking{webkit_script_dialog_ref(dialog)},
      [](gpointer data, GClosure*) { delete static_cast<Asking*>(data); }, G_CONNECT_DEFAULT);
  gtk_widget_show_all(box);
  gtk_widget_grab_focus(ok);
  return TRUE;
}

}  // namespace

void present_script_dialogs(WebKitWebView* view) {
  g_signal_connect(view, "script-dialog", G_CALLBACK(on_script_dialog), nullptr);
}

}  // namespace tavlo::gtk
