/* A stand-in for the slide show in the shell tests: a window at (20, 20) that wants the keyboard.
 * Prints "ready" once mapped, "focus in" / "focus out" as it gains and loses the keyboard focus,
 * and "key NAME" for every key that reaches it. */
#include <gtk/gtk.h>
#include <stdio.h>

static void say(const char* text) {
  printf("%s\n", text);
  fflush(stdout);
}

static gboolean on_mapped(GtkWidget* w, GdkEvent* e, gpointer u) {
  (void)w, (void)e, (void)u;
  say("ready");
  return FALSE;
}

static gboolean on_focus(GtkWidget* w, GdkEventFocus* e, gpointer u) {
  (void)w, (void)u;
  say(e->in ? "focus in" : "focus out");
  return FALSE;
}

static gboolean on_key(GtkWidget* w, GdkEventKey* e, gpointer u) {
  (void)w, (void)u;
  printf("key %s\n", gdk_keyval_name(e->keyval));
  fflush(stdout);
  return TRUE;
}

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "focus holder");
  gtk_window_set_default_size(GTK_WINDOW(window), 480, 320);
  gtk_window_move(GTK_WINDOW(window), 20, 20);
  g_signal_connect(window, "map-event", G_CALLBACK(on_mapped), NULL);
  g_signal_connect(window, "focus-in-event", G_CALLBACK(on_focus), NULL);
  g_signal_connect(window, "focus-out-event", G_CALLBACK(on_focus), NULL);
  g_signal_connect(window, "key-press-event", G_CALLBACK(on_key), NULL);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), NULL);
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
