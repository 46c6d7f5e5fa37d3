// The baseline for the cold-start benchmark: WebKitGTK with nothing of Tavlo's on top.
// A 1120x780 window whose view shows an empty page; the page's one coloured block (no text,
// no script) makes its first paint visible from outside, the way the control page's is.
//   bare_webview [--cpu-painting] [ADDRESS]
// --cpu-painting paints the way the shell does (hardware-acceleration policy never); without it
// the view keeps WebKit's default, compositing on GL. An address loads another page instead,
// for finding where start-up time goes.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstring>

namespace {

constexpr const char* kEmptyPage =
    "data:text/html,<!doctype html><html><body style=\"margin:0;background:%23fff\">"
    "<div style=\"width:280px;height:160px;background:%232563eb\"></div></body></html>";

}  // namespace

int main(int argc, char** argv) {
  // Same backend choice as the shell, so both are measured on X11.
  gdk_set_allowed_backends("x11,*");
  gtk_init(&argc, &argv);

  bool cpu_painting = false;
  const char* address = kEmptyPage;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--cpu-painting")) cpu_painting = true;
    else address = argv[i];
  }

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "bare webview");
  gtk_window_set_default_size(GTK_WINDOW(window), 1120, 780);
  gtk_window_set_position(GTK_WINDOW(window), GTK_WIN_POS_CENTER);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);

  GtkWidget* view = webkit_web_view_new();
  if (cpu_painting)
    webkit_settings_set_hardware_acceleration_policy(webkit_web_view_get_settings(WEBKIT_WEB_VIEW(view)),
                                                     WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  gtk_container_add(GTK_CONTAINER(window), view);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), address);

  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
