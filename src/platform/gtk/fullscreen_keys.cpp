#include "platform/gtk/fullscreen_keys.hpp"

#include <gdk/gdkkeysyms.h>

#include "platform/gtk/bridge.hpp"

namespace tavlo::gtk {
namespace {

bool is_fullscreen(GtkWindow* window) {
  GdkWindow* gdk_window = gtk_widget_get_window(GTK_WIDGET(window));
  return gdk_window && (gdk_window_get_state(gdk_window) & GDK_WINDOW_STATE_FULLSCREEN);
}

int monitor_index(GtkWindow* window) {
  GdkWindow* gdk_window = gtk_widget_get_window(GTK_WIDGET(window));
  GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(window));
  GdkMonitor* monitor = gdk_window ? gdk_display_get_monitor_at_window(display, gdk_window) : nullptr;
  for (int i = 0, n = gdk_display_get_n_monitors(display); i < n; ++i)
    if (gdk_display_get_monitor(display, i) == monitor) return i;
  return 0;
}

void toggle(AppWindow& w) {
  if (is_fullscreen(w.window)) gtk_window_unfullscreen(w.window);
  else gtk_window_fullscreen_on_monitor(w.window, gtk_window_get_screen(w.window), monitor_index(w.window));
}

void report(AppWindow& w, bool on) { emit_event(w, "stage-fullscreen", nlohmann::ordered_json{{"fullscreen", on}}); }

// A held key repeats its press (without releases between, as GDK asks of X): one toggle per
// press, or the window would flicker between framed and fullscreen while F11 is down.
gboolean on_key(GtkWidget*, GdkEventKey* event, gpointer data) {
  if (event->keyval != GDK_KEY_F11 || (event->state & gtk_accelerator_get_default_mod_mask())) return FALSE;
  auto& w = *static_cast<AppWindow*>(data);
  if (!w.fullscreen_key_down) toggle(w);
  w.fullscreen_key_down = true;
  return TRUE;
}

gboolean on_key_release(GtkWidget*, GdkEventKey* event, gpointer data) {
  if (event->keyval == GDK_KEY_F11) static_cast<AppWindow*>(data)->fullscreen_key_down = false;
  return FALSE;
}

// A key let go of while another window has the focus sends this one no release.
gboolean on_focus_out(GtkWidget*, GdkEventFocus*, gpointer data) {
  static_cast<AppWindow*>(data)->fullscreen_key_down = false;
  return FALSE;
}

// The page still gets the clicks; only the double press toggles.
gboolean on_press(GtkWidget*, GdkEventButton* event, gpointer data) {
  if (event->type == GDK_2BUTTON_PRESS && event->button == GDK_BUTTON_PRIMARY) toggle(*static_cast<AppWindow*>(data));
  return FALSE;
}

gboolean on_state(GtkWidget*, GdkEventWindowState* event, gpointer data) {
  if (event->changed_mask & GDK_WINDOW_STATE_FULLSCREEN)
    report(*static_cast<AppWindow*>(data), event->new_window_state & GDK_WINDOW_STATE_FULLSCREEN);
  return FALSE;
}

// A state reached before the page listened (the stage opens fullscreen) is told again once it has loaded.
void on_load(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
  auto& w = *static_cast<AppWindow*>(data);
  if (event == WEBKIT_LOAD_FINISHED) report(w, is_fullscreen(w.window));
}

}  // namespace

void add_fullscreen_keys(AppWindow& window) {
  g_signal_connect(window.window, "key-press-event", G_CALLBACK(on_key), &window);
  g_signal_connect(window.window, "key-release-event", G_CALLBACK(on_key_release), &window);
  g_signal_connect(window.window, "focus-out-event", G_CALLBACK(on_focus_out), &window);
  g_signal_connect(window.window, "window-state-event", G_CALLBACK(on_state), &window);
  g_signal_connect(window.view, "button-press-event", G_CALLBACK(on_press), &window);
  g_signal_connect(window.view, "load-changed", G_CALLBACK(on_load), &window);
}

}  // namespace tavlo::gtk
