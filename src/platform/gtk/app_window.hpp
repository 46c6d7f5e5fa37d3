// One window of the shell: its GTK window, its web view and the per-window state of the
// bridge, the window drag and dropped files.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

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
  std::string label;
  GtkWindow* window = nullptr;
  WebKitWebView* view = nullptr;
  WebKitUserContentManager* content = nullptr;  // this window's alone: the bridge knows its sender
  CommandHandler* commands = nullptr;
  int width = 0, height = 0;  // the inner size last asked for, in logical pixels
  int min_width = 0, min_height = 0;
  bool resizable = true;
  PressRecord last_press;
  GdkDragContext* drop_context = nullptr;  // compared only, never dereferenced
  std::vector<std::string> drop_uris;
};

}  // namespace tavlo::gtk
