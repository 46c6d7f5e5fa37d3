#include "platform/gtk/window_size.hpp"

#include <cstdio>
#include <tuple>

#include "platform/gtk/automation.hpp"

namespace tavlo::gtk {
namespace {

constexpr guint kCheckEveryMs = 150;
constexpr int kChecks = 20;

void end_hold(AppWindow& w) {
  char event[64];
  std::snprintf(event, sizeof event, "size hold of %dx%d ended", w.width, w.height);
  automation::note(event);
}

bool size_is_managed(GtkWindow* window) {
  GdkWindow* gdk_window = gtk_widget_get_window(GTK_WIDGET(window));
  const GdkWindowState state = gdk_window ? gdk_window_get_state(gdk_window) : GdkWindowState(0);
  return state & (GDK_WINDOW_STATE_FULLSCREEN | GDK_WINDOW_STATE_MAXIMIZED);
}

// The window manager can answer a resize with a configure of an older size (for instance while
// it re-frames a window whose decoration just changed), and GTK then keeps that size. So the
// size asked for is asserted again whenever the window has another: on a busy machine that
// configure can come after GTK already reported the new size.
gboolean reassert_size(gpointer data) {
  auto& w = *static_cast<AppWindow*>(data);
  if (size_is_managed(w.window) || w.size_checks_left-- <= 0) {
    w.size_source = 0;
    end_hold(w);
    return G_SOURCE_REMOVE;
  }
  int width = 0, height = 0;
  gtk_window_get_size(w.window, &width, &height);
  if (width != w.width || height != w.height) gtk_window_resize(w.window, w.width, w.height);
  return G_SOURCE_CONTINUE;
}

bool pointer_button_held(GtkWidget* widget) {
  GdkSeat* seat = gdk_display_get_default_seat(gtk_widget_get_display(widget));
  GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
  GdkWindow* root = gdk_screen_get_root_window(gtk_widget_get_screen(widget));
  if (!pointer || !root) return false;
  GdkModifierType mask{};
  gdk_window_get_device_position(root, pointer, nullptr, nullptr, &mask);
  return mask & (GDK_BUTTON1_MASK | GDK_BUTTON2_MASK | GDK_BUTTON3_MASK);
}

// A stale configure comes with no button down; a new size while a button is held is the
// teacher dragging the frame, and holding the old size would fight their hand.
gboolean on_configure(GtkWidget* widget, GdkEventConfigure* event, gpointer data) {
  auto& w = *static_cast<AppWindow*>(data);
  if (w.size_source && (event->width != w.width || event->height != w.height) && pointer_button_held(widget)) {
    g_clear_handle_id(&w.size_source, g_source_remove);
    end_hold(w);
  }
  return FALSE;
}

}  // namespace

void apply_size_hints(AppWindow& w) {
  // gtk_window_set_resizable(FALSE) pins the window to the web view's natural size (about
  // 200 px high), not to the size asked for; pinning it through the hints keeps the mini strip
  // at its exact size, and the window manager treats min = max as not resizable.
  GdkGeometry geometry{};
  if (w.resizable) {
    std::tie(geometry.min_width, geometry.min_height) = fit_on_monitor(w, w.min_width, w.min_height);
    gtk_window_set_geometry_hints(w.window, nullptr, &geometry, GDK_HINT_MIN_SIZE);
    return;
  }
  geometry.min_width = geometry.max_width = w.width;
  geometry.min_height = geometry.max_height = w.height;
  gtk_window_set_geometry_hints(w.window, nullptr, &geometry, GdkWindowHints(GDK_HINT_MIN_SIZE | GDK_HINT_MAX_SIZE));
}

void resize_and_hold(AppWindow& w) {
  apply_size_hints(w);
  gtk_window_set_default_size(w.window, w.width, w.height);
  gtk_window_resize(w.window, w.width, w.height);
  g_clear_handle_id(&w.size_source, g_source_remove);
  if (w.width <= 0 || w.height <= 0) return;
  w.size_checks_left = kChecks;
  w.size_source = g_timeout_add(kCheckEveryMs, reassert_size, &w);  // removed by ~AppWindow at the latest
}

void watch_hand_resizes(AppWindow& w) { g_signal_connect(w.window, "configure-event", G_CALLBACK(on_configure), &w); }

}  // namespace tavlo::gtk
