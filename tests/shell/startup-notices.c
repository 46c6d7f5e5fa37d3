/* Prints each startup-notification message (_NET_STARTUP_INFO) sent on the display, one a line,
 * after "ready": what a launcher's busy cursor waits for, e.g. "remove: ID=...". */
#include <X11/Xlib.h>
#include <stdio.h>
#include <string.h>

int main(void) {
  Display* display = XOpenDisplay(NULL);
  if (!display) return 1;
  Window root = DefaultRootWindow(display);
  Atom begin = XInternAtom(display, "_NET_STARTUP_INFO_BEGIN", False);
  Atom more = XInternAtom(display, "_NET_STARTUP_INFO", False);
  /* Senders address the root window with this mask. */
  XSelectInput(display, root, PropertyChangeMask);
  XSync(display, False);
  printf("ready\n");
  fflush(stdout);
  char message[4096];
  size_t length = 0;
  for (;;) {
    XEvent event;
    XNextEvent(display, &event);
    if (event.type != ClientMessage || event.xclient.format != 8) continue;
    if (event.xclient.message_type == begin) length = 0;
    else if (event.xclient.message_type != more) continue;
    /* Twenty bytes a piece; the message ends at its first zero byte. */
    const char* piece = event.xclient.data.b;
    size_t n = strnlen(piece, 20);
    if (length + n < sizeof message) {
      memcpy(message + length, piece, n);
      length += n;
    }
    if (n < 20) {
      printf("%.*s\n", (int)length, message);
      fflush(stdout);
      length = 0;
    }
  }
}
