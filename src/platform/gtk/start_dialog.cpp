#include "platform/gtk/start_dialog.hpp"

#include <gtk/gtk.h>

namespace tavlo::gtk {

void show_start_problem(const std::string& title, const std::string& heading, const std::string& body) {
  GtkWidget* dialog =
      gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_WARNING, GTK_BUTTONS_NONE, "%s", heading.c_str());
  // Named here, not by GTK's stock label: the desktop's language may not be the teacher's.
  gtk_dialog_add_button(GTK_DIALOG(dialog), "关闭", GTK_RESPONSE_CLOSE);
  gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(dialog), "%s", body.c_str());
  gtk_window_set_title(GTK_WINDOW(dialog), title.c_str());
  gtk_dialog_run(GTK_DIALOG(dialog));
  gtk_widget_destroy(dialog);
}

}  // namespace tavlo::gtk
