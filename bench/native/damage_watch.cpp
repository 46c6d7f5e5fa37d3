// Lists from outside which rectangles of a window are repainted, as the X server sees them
// drawn: what a frame costs to paint shows in how much of the window it touches.
//
//   damage_watch --window ID [--duration-ms N]
//
// Prints "ready" once it watches, then one line per repainted rectangle until the time is up or
// it gets SIGTERM/SIGINT: the time in milliseconds on the monotonic clock (the one Node's
// process.hrtime reads), then x y width height in the window's coordinates.
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "monotonic.hpp"

namespace {

volatile std::sig_atomic_t stopping = 0;
void stop(int) { stopping = 1; }
int ignore_x_errors(Display*, XErrorEvent*) { return 0; }

}  // namespace

int main(int argc, char** argv) {
  Window window = 0;
  double duration_ms = 60000;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string flag = argv[i];
    if (flag == "--window") window = std::strtoul(argv[i + 1], nullptr, 0);
    else if (flag == "--duration-ms") duration_ms = std::atof(argv[i + 1]);
  }
  if (!window) {
    std::fprintf(stderr, "usage: damage_watch --window ID [--duration-ms N]\n");
    return 64;
  }
  Display* display = XOpenDisplay(nullptr);
  if (!display) return 65;
  XSetErrorHandler(ignore_x_errors);
  int event_base = 0, error_base = 0;
  if (!XDamageQueryExtension(display, &event_base, &error_base)) return 66;
  const Damage damage = XDamageCreate(display, window, XDamageReportRawRectangles);
  XSync(display, False);
  // A line as soon as it is seen: the reader sums them per span of time while this runs.
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  std::signal(SIGTERM, stop);
  std::signal(SIGINT, stop);
  std::printf("ready\n");
  std::fflush(stdout);

  const double start = bench::now_ms();
  pollfd fd{ConnectionNumber(display), POLLIN, 0};
  while (!stopping && bench::now_ms() - start < duration_ms) {
    if (!XPending(display)) {
      poll(&fd, 1, 50);
      continue;
    }
    XEvent event;
    XNextEvent(display, &event);
    if (event.type != event_base + XDamageNotify) continue;
    const auto* notify = reinterpret_cast<XDamageNotifyEvent*>(&event);
    std::printf("%.1f %d %d %u %u\n", bench::now_ms(), notify->area.x, notify->area.y, notify->area.width,
                notify->area.height);
  }
  XDamageDestroy(display, damage);
  XCloseDisplay(display);
  return 0;
}
