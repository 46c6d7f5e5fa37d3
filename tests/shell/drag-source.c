/* A stand-in for the file manager in the shell tests: a small window at (20, 20) that, dragged
 * with the primary button, offers one file as text/uri-list, the way Nautilus does.
 * Usage: drag-source FILE. Prints "ready" once mapped and "dropped" or "cancelled" at the end. */
#include <gtk/gtk.h>
#include <stdio.h>

static gchar* uri;

static void on_data_get(GtkWidget* w, GdkDragContext* c, GtkSelectionData* data, guint info, guint time, gpointer u) {
  gchar* uris[] = {uri, NULL};
  (void)w, (void)c, (void)info, (void)time, (void)u;
  gtk_selection_data_set_uris(data, uris);
}

static void on_drag_end(GtkWidget* w, GdkDragContext* c, gpointer u) {
  (void)w, (void)u;
  printf("%s\n", gdk_drag_context_get_selected_action(c) ? "dropped" : "cancelled");
  fflush(stdout);
}

static gboolean on_failed(GtkWidget* w, GdkDragContext* c, GtkDragResult result, gpointer u) {
  (void)w, (void)c, (void)u;
  printf("failed %d\n", (int)result);
  fflush(stdout);
  return TRUE;
}

static gboolean on_mapped(GtkWidget* w, GdkEvent* e, gpointer u) {
  (void)w, (void)e, (void)u;
  printf("ready\n");
  fflush(stdout);
  return FALSE;
}

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  if (argc < 2) return 2;
  GFile* file = g_file_new_for_commandline_arg(argv[1]);
  uri = g_file_get_uri(file);
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "drag source");
  gtk_window_set_default_size(GTK_WINDOW(window), 240, 240);
  gtk_window_move(GTK_WINDOW(window), 20, 20);
  GtkWidget* area = gtk_event_box_new();
  gtk_container_add(GTK_CONTAINER(window), area);
  GtkTargetEntry targets[] = {{(gchar*)"text/uri-list", 0, 0}};
  gtk_drag_source_set(area, GDK_BUTTON1_MASK, targets, 1, GDK_ACTION_COPY);
  g_signal_connect(area, "drag-data-get", G_CALLBACK(on_data_get), NULL);
  g_signal_connect(area, "drag-end", G_CALLBACK(on_drag_end), NULL);
  g_signal_connect(area, "drag-failed", G_CALLBACK(on_failed), NULL);
  g_signal_connect(window, "map-event", G_CALLBACK(on_mapped), NULL);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), NULL);
  gtk_widget_show_all(window);
  gtk_main();
  g_object_unref(file);
  return 0;
}
