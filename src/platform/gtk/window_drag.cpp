#include "platform/gtk/window_drag.hpp"

namespace tavlo::gtk {
namespace {

gboolean on_button_press(GtkWidget*, GdkEventButton* event, gpointer data) {
  auto& window = *static_cast<AppWindow*>(data);
  if (event->type == GDK_BUTTON_PRESS) window.last_press = {event->button, event->x_root, event->y_root, event->time};
  return FALSE;  // the page still gets the press
}

bool button_held(GtkWidget* widget, guint button) {
  GdkWindow* gdk_window = gtk_widget_get_window(widget);
  if (!gdk_window || button < 1 || button > 5) return false;
  GdkSeat* seat = gdk_display_get_default_seat(gtk_widget_get_display(widget));
  GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
  if (!pointer) return false;
  GdkModifierType mask{};
  gdk_window_get_device_position(gdk_window, pointer, nullptr, nullptr, &mask);
  return (mask & (GDK_BUTTON1_MASK << (button - 1))) != 0;
}

}  // namespace

void track_button_presses(AppWindow& window) {
  g_signal_connect(window.view, "button-press-event", G_CALLBACK(on_button_press), &window);
}

void begin_window_drag(AppWindow& window) {
  const PressRecord& press = window.last_press;
  // The page's message arrives after the press; a released button would start a stuck move.
  if (press.button != GDK_BUTTON_PRIMARY || !button_held(GTK_WIDGET(window.view), press.button)) return;
  gtk_window_begin_move_drag(window.window, static_cast<gint>(press.button), static_cast<gint>(press.x_root),
                             static_cast<gint>(press.y_root), press.time);
}

}  // namespace tavlo::gtk
