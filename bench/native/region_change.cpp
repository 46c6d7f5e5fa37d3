// Watches a region of a window from outside and signals a process a set time after the region
// first changes: the kill probe's commit detector, precise where spawning a screenshot tool per
// picture takes hundreds of milliseconds on a loaded machine.
//
//   region_change --window ID --region WxH+X+Y --after-ms N --signal NUM --target PID
//                 [--timeout-ms N]
//
// A negative PID names a process group. The region's first picture is the reference; the first
// different one is the change. Prints "ready" once it has the reference, then one JSON line: how
// long after the start the change was seen, how long the picture before it was taken earlier
// (the detection's resolution) and how late the signal went out. Exits 2 when nothing changed
// in time (no signal sent).
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "monotonic.hpp"

namespace {

using bench::now_ms;
using bench::sleep_ms;

int ignore_x_errors(Display*, XErrorEvent*) { return 0; }

bool grab(Display* display, Window window, int x, int y, unsigned w, unsigned h, std::vector<char>& out) {
  XImage* image = XGetImage(display, window, x, y, w, h, AllPlanes, ZPixmap);
  if (!image) return false;
  out.assign(image->data, image->data + static_cast<size_t>(image->bytes_per_line) * image->height);
  XDestroyImage(image);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Window window = 0;
  unsigned w = 0, h = 0;
  int x = 0, y = 0, signal_number = SIGTERM, target = 0;
  double after_ms = 0, timeout_ms = 10000;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string flag = argv[i];
    const char* value = argv[i + 1];
    if (flag == "--window") window = std::strtoul(value, nullptr, 0);
    else if (flag == "--region") std::sscanf(value, "%ux%u+%d+%d", &w, &h, &x, &y);
    else if (flag == "--after-ms") after_ms = std::atof(value);
    else if (flag == "--signal") signal_number = std::atoi(value);
    else if (flag == "--target") target = std::atoi(value);
    else if (flag == "--timeout-ms") timeout_ms = std::atof(value);
  }
  if (!window || !w || !h || !target) {
    std::fprintf(stderr, "usage: region_change --window ID --region WxH+X+Y --after-ms N --signal NUM --target PID\n");
    return 64;
  }
  Display* display = XOpenDisplay(nullptr);
  if (!display) return 65;
  XSetErrorHandler(ignore_x_errors);
  XWindowAttributes attributes{};
  if (!XGetWindowAttributes(display, window, &attributes)) return 66;
  w = std::min<unsigned>(w, attributes.width - x);
  h = std::min<unsigned>(h, attributes.height - y);

  const double start = now_ms();
  std::vector<char> reference, picture;
  if (!grab(display, window, x, y, w, h, reference)) return 66;
  std::printf("ready\n");
  std::fflush(stdout);
  double previous = now_ms();
  while (now_ms() - start < timeout_ms) {
    const double taken = now_ms();
    if (!grab(display, window, x, y, w, h, picture)) return 66;
    if (picture != reference) {
      sleep_ms(taken + after_ms - now_ms());
      const double late = now_ms() - taken - after_ms;
      ::kill(target, signal_number);
      std::printf("{\"changedAfterMs\":%.1f,\"withinMs\":%.1f,\"lateMs\":%.1f}\n", taken - start, taken - previous,
                  late);
      return 0;
    }
    previous = taken;
    sleep_ms(2);
  }
  std::printf("{\"changedAfterMs\":null}\n");
  return 2;
}
