// One window of the shell: its GTK window, its web view and the per-window state of the
// bridge, the window drag, dropped files and the size it is held at.
//
// Lifetimes, by GLib's rules (follow them in new per-window state):
// - The record is owned by its GtkWindow (adopt_app_window: object data with a destroy notify);
//   the window system's label map only points at it. It dies with the window.
// - What outlives a call is tied to the record and ended in ~AppWindow: `reads` is cancelled
//   (every async read of the window passes it, and checks it before touching the record),
//   `size_source` is removed, `content` released. Signal handlers with the record as user data
//   are disconnected in release_app_view while the view is still alive.
// - Frees of GLib memory in functions use g_autofree / g_autoptr, not hand-written g_free.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <memory>
#include <string>
#include <vector>

namespace tavlo {
class CommandHandler;
}

namespace tavlo::gtk {

/** The view's last button press, kept for a drag the page asks for a moment later. */
struct PressRecord {
  guint button = 0;
  double x_root = 0, y_root = 0;
  guint32 time = 0;
};

struct AppWindow {
  AppWindow();
  ~AppWindow();
  AppWindow(const AppWindow&) = delete;
  AppWindow& operator=(const AppWindow&) = delete;

  std::string label;
  GtkWindow* window = nullptr;  // owns this record
  WebKitWebView* view = nullptr;
  WebKitUserContentManager* content = nullptr;  // this window's alone: the bridge knows its sender
  CommandHandler* commands = nullptr;
  GCancellable* reads;        // the window's file reads; cancelled when it goes
  int width = 0, height = 0;  // the inner size last asked for, in logical pixels
  int min_width = 0, min_height = 0;
  bool resizable = true;
  guint size_source = 0;  // the one timer that holds the asked size for a while (window_size.cpp)
  int size_checks_left = 0;
  PressRecord last_press;
  bool fullscreen_key_down = false;        // F11 held: its key repeats do not toggle again (fullscreen_keys.cpp)
  GdkDragContext* drop_context = nullptr;  // compared only, never dereferenced
  std::vector<std::string> drop_uris;
};

/** Hands the record to its GTK window, which frees it when it is finalized or let go of. */
void adopt_app_window(GtkWindow* window, std::unique_ptr<AppWindow> record);

/** The record of a GTK window; null once it has been let go of. */
AppWindow* app_window_of(GtkWidget* window);

/** Frees the record now (from the window's "destroy"): late callbacks then find none. */
void let_go_of_app_window(GtkWidget* window);

}  // namespace tavlo::gtk
