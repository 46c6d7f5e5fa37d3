/* A double click with the primary button where the pointer is, for the shell tests. xdotool sends
 * each press and release after a sleep of its own: on a busy machine a sleep can outlast the
 * double-click time, and the two clicks arrive as two single ones. Here the four events go to the
 * X server in one write, so a stall of this program cannot come between them. */
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <stdio.h>

int main(void) {
  Display* display = XOpenDisplay(NULL);
  if (!display) {
    fprintf(stderr, "double-click: no display\n");
    return 1;
  }
  int event_base, error_base, major, minor;
  if (!XTestQueryExtension(display, &event_base, &error_base, &major, &minor)) {
    fprintf(stderr, "double-click: the X server has no XTEST\n");
    return 1;
  }
  for (int click = 0; click < 2; click++) {
    XTestFakeButtonEvent(display, Button1, True, CurrentTime);
    XTestFakeButtonEvent(display, Button1, False, CurrentTime);
  }
  XSync(display, False);
  XCloseDisplay(display);
  return 0;
}
