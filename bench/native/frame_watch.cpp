// Starts a program and watches its window from outside, the way a teacher sees it: grabs the
// window's pixels over and over until the picture is more than one colour and has stayed the
// same for a settle period. The program under test gets no option and no hook.
//
//   frame_watch [--settle-ms N] [--timeout-ms N] [--min-size WxH] [--tolerance-px N]
//               [--save-final FILE.ppm] [--trace] -- PROGRAM [ARGS...]
//
// Prints one JSON line: when the window appeared, when it first showed more than one colour,
// when its final picture first showed (the "first complete render"), and the memory (RSS, PSS, USS) of the program's
// process tree sampled as that picture first showed, with the CPU time the tree had used by then (less swayed by other
// load on the machine than the wall-clock figure). --trace lists every new picture on standard error.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/wait.h>
#include <unistd.h>

#include <dirent.h>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "monotonic.hpp"

namespace {

using bench::now_ms;
using bench::sleep_ms;

// Windows come and go while a program starts; a failed request just means "not yet".
int ignore_x_errors(Display*, XErrorEvent*) { return 0; }

std::string json_escape(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    if (static_cast<unsigned char>(c) < 0x20) continue;
    out += c;
  }
  return out;
}

struct ProcessInfo {
  pid_t pid;
  std::string name;
  long rss_kib, pss_kib, uss_kib;
  double cpu_ms;
};

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

struct ProcStat {
  pid_t ppid = -1;
  double cpu_ms = 0;  // user + system
};

ProcStat read_stat(pid_t pid) {
  const std::string stat = read_file("/proc/" + std::to_string(pid) + "/stat");
  // The command name in parentheses may hold spaces; the fields after its last ')' do not.
  const auto close = stat.rfind(')');
  if (close == std::string::npos) return {};
  char state = 0;
  int ppid = -1;
  unsigned long utime = 0, stime = 0;
  const int got = std::sscanf(stat.c_str() + close + 1, " %c %d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu", &state,
                              &ppid, &utime, &stime);
  if (got < 2) return {};
  static const double tick_ms = 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
  return {ppid, got == 4 ? static_cast<double>(utime + stime) * tick_ms : 0};
}

pid_t parent_of(pid_t pid) { return read_stat(pid).ppid; }

std::vector<pid_t> process_tree(pid_t root) {
  std::map<pid_t, pid_t> parents;
  if (DIR* dir = opendir("/proc")) {
    while (dirent* entry = readdir(dir)) {
      char* end = nullptr;
      const long pid = std::strtol(entry->d_name, &end, 10);
      if (*end == '\0' && pid > 0) parents[static_cast<pid_t>(pid)] = parent_of(static_cast<pid_t>(pid));
    }
    closedir(dir);
  }
  std::vector<pid_t> tree{root};
  for (size_t i = 0; i < tree.size(); ++i)
    for (const auto& [pid, ppid] : parents)
      if (ppid == tree[i]) tree.push_back(pid);
  return tree;
}

std::vector<ProcessInfo> sample_memory(pid_t root) {
  std::vector<ProcessInfo> result;
  for (pid_t pid : process_tree(root)) {
    const std::string base = "/proc/" + std::to_string(pid);
    // argv[0], not comm: comm cuts "WebKitNetworkProcess" to 15 characters.
    std::string name = read_file(base + "/cmdline");
    name = name.substr(0, name.find('\0'));
    name = name.substr(name.rfind('/') == std::string::npos ? 0 : name.rfind('/') + 1);
    // PSS shares each shared page among the processes mapping it and USS counts only private
    // pages: summed RSS would count the engine's libraries once per process.
    const std::string rollup = read_file(base + "/smaps_rollup");
    auto field = [&](const char* key) {
      const auto at = rollup.find(std::string("\n") + key + ":");
      return at == std::string::npos ? -1L : std::atol(rollup.c_str() + at + std::strlen(key) + 2);
    };
    const long rss = field("Rss");
    if (rss < 0) continue;  // gone, or a zombie
    result.push_back(
        {pid, name, rss, field("Pss"), field("Private_Clean") + field("Private_Dirty"), read_stat(pid).cpu_ms});
  }
  return result;
}

long read_cardinal(Display* dpy, Window w, Atom property) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  long value = -1;
  if (XGetWindowProperty(dpy, w, property, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after, &data) ==
          Success &&
      data && format == 32 && count == 1)
    value = static_cast<long>(*reinterpret_cast<unsigned long*>(data));
  if (data) XFree(data);
  return value;
}

// The viewable window of at least the given size whose _NET_WM_PID is the program's.
Window find_window(Display* dpy, Window parent, Atom wm_pid, pid_t pid, int min_w, int min_h) {
  Window root_return = 0, parent_return = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(dpy, parent, &root_return, &parent_return, &children, &count)) return 0;
  Window found = 0;
  for (unsigned int i = 0; i < count && !found; ++i) {
    if (read_cardinal(dpy, children[i], wm_pid) == pid) {
      XWindowAttributes attrs{};
      if (XGetWindowAttributes(dpy, children[i], &attrs) && attrs.map_state == IsViewable && attrs.width >= min_w &&
          attrs.height >= min_h)
        found = children[i];
    }
    if (!found) found = find_window(dpy, children[i], wm_pid, pid, min_w, min_h);
  }
  if (children) XFree(children);
  return found;
}

struct Grabber {
  Display* dpy = nullptr;
  XImage* image = nullptr;
  XShmSegmentInfo shm{};
  int width = 0, height = 0;

  void release() {
    if (!image) return;
    XShmDetach(dpy, &shm);
    XDestroyImage(image);
    shmdt(shm.shmaddr);
    shmctl(shm.shmid, IPC_RMID, nullptr);
    image = nullptr;
  }

  // The window's pixels as 0xRRGGBB words, or false while it cannot be read.
  bool grab(Window w, std::vector<uint32_t>& pixels) {
    XWindowAttributes attrs{};
    if (!XGetWindowAttributes(dpy, w, &attrs) || attrs.map_state != IsViewable) return false;
    if (!image || attrs.width != width || attrs.height != height) {
      release();
      width = attrs.width;
      height = attrs.height;
      image = XShmCreateImage(dpy, attrs.visual, attrs.depth, ZPixmap, nullptr, &shm, width, height);
      if (!image) return false;
      shm.shmid = shmget(IPC_PRIVATE, static_cast<size_t>(image->bytes_per_line) * height, IPC_CREAT | 0600);
      shm.shmaddr = image->data = static_cast<char*>(shmat(shm.shmid, nullptr, 0));
      shm.readOnly = False;
      XShmAttach(dpy, &shm);
    }
    if (!XShmGetImage(dpy, w, image, 0, 0, AllPlanes)) return false;
    pixels.resize(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
      uint32_t* row = pixels.data() + static_cast<size_t>(y) * width;
      if (image->bits_per_pixel == 32 && image->byte_order == LSBFirst) {
        std::memcpy(row, image->data + static_cast<size_t>(y) * image->bytes_per_line, width * sizeof(uint32_t));
        for (int x = 0; x < width; ++x) row[x] &= 0xffffff;
      } else {
        for (int x = 0; x < width; ++x) row[x] = XGetPixel(image, x, y) & 0xffffff;
      }
    }
    return true;
  }
};

size_t count_differences(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
  if (a.size() != b.size()) return a.size() + b.size();
  size_t diff = 0;
  for (size_t i = 0; i < a.size(); ++i) diff += a[i] != b[i];
  return diff;
}

size_t count_colours(const std::vector<uint32_t>& pixels) {
  std::vector<uint32_t> sorted(pixels);
  std::sort(sorted.begin(), sorted.end());
  return static_cast<size_t>(std::unique(sorted.begin(), sorted.end()) - sorted.begin());
}

void save_ppm(const std::string& path, const std::vector<uint32_t>& pixels, int width, int height) {
  std::ofstream out(path, std::ios::binary);
  out << "P6\n" << width << ' ' << height << "\n255\n";
  for (uint32_t p : pixels) {
    const char rgb[3] = {static_cast<char>(p >> 16), static_cast<char>(p >> 8), static_cast<char>(p)};
    out.write(rgb, 3);
  }
}

// SIGTERM first (the normal quit path), then SIGKILL whatever of the tree outlives the grace.
void stop_tree(pid_t child) {
  const std::vector<pid_t> tree = process_tree(child);
  kill(child, SIGTERM);
  const double deadline = now_ms() + 10000;
  int status = 0;
  while (waitpid(child, &status, WNOHANG) == 0 && now_ms() < deadline) sleep_ms(20);
  if (waitpid(child, &status, WNOHANG) == 0) {
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
  }
  const double grace = now_ms() + 3000;
  for (pid_t pid : tree) {
    if (pid == child) continue;
    while (kill(pid, 0) == 0 && parent_of(pid) != -1 && now_ms() < grace) sleep_ms(20);
    if (kill(pid, 0) == 0) kill(pid, SIGKILL);
  }
}

[[noreturn]] void usage() {
  std::fprintf(stderr,
               "usage: frame_watch [--settle-ms N] [--timeout-ms N] [--min-size WxH] [--tolerance-px N] "
               "[--save-final FILE.ppm] [--trace] -- PROGRAM [ARGS...]\n");
  std::exit(2);
}

}  // namespace

int main(int argc, char** argv) {
  double settle_ms = 2000, timeout_ms = 30000;
  int min_w = 200, min_h = 200;
  size_t tolerance_px = 0;
  std::string save_final;
  bool trace = false;
  int i = 1;
  for (; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
    if (!std::strcmp(argv[i], "--trace")) {
      trace = true;
      continue;
    }
    if (i + 1 >= argc) usage();
    if (!std::strcmp(argv[i], "--settle-ms")) settle_ms = std::atof(argv[++i]);
    else if (!std::strcmp(argv[i], "--timeout-ms")) timeout_ms = std::atof(argv[++i]);
    else if (!std::strcmp(argv[i], "--tolerance-px")) tolerance_px = std::strtoul(argv[++i], nullptr, 10);
    else if (!std::strcmp(argv[i], "--save-final")) save_final = argv[++i];
    else if (!std::strcmp(argv[i], "--min-size")) {
      if (std::sscanf(argv[++i], "%dx%d", &min_w, &min_h) != 2) usage();
    } else usage();
  }
  if (i + 1 >= argc) usage();
  char** command = argv + i + 1;

  Display* dpy = XOpenDisplay(nullptr);
  if (!dpy) {
    std::printf("{\"error\":\"cannot open display\"}\n");
    return 1;
  }
  XSetErrorHandler(ignore_x_errors);
  if (!XShmQueryExtension(dpy)) {
    std::printf("{\"error\":\"the X server has no MIT-SHM\"}\n");
    return 1;
  }
  const Atom wm_pid = XInternAtom(dpy, "_NET_WM_PID", False);

  std::fflush(stdout);
  const double t0 = now_ms();
  const pid_t child = fork();
  if (child == 0) {
    dup2(STDERR_FILENO, STDOUT_FILENO);  // keep our stdout for the one result line
    execvp(command[0], command);
    std::fprintf(stderr, "frame_watch: cannot run %s: %s\n", command[0], std::strerror(errno));
    _exit(127);
  }

  auto fail = [&](const std::string& why) {
    std::printf("{\"error\":\"%s\"}\n", json_escape(why).c_str());
    std::fflush(stdout);
    stop_tree(child);
    return 1;
  };
  auto exited = [&] {
    int status = 0;
    return waitpid(child, &status, WNOHANG) == child;
  };

  Window window = 0;
  while (!(window = find_window(dpy, DefaultRootWindow(dpy), wm_pid, child, min_w, min_h))) {
    if (exited()) return fail("the program exited before showing a window");
    if (now_ms() - t0 > timeout_ms) return fail("no window appeared");
    sleep_ms(2);
  }
  const double window_ms = now_ms() - t0;

  Grabber grabber{dpy};
  std::vector<uint32_t> frame, reference;
  double run_start = 0;  // when the current unchanged picture first showed
  std::vector<ProcessInfo> run_memory;
  double first_content = -1;  // first picture of more than one colour
  size_t frames = 0, pictures = 0;
  double grab_total = 0;
  for (;;) {
    if (exited()) return fail("the program exited while being watched");
    const double sent = now_ms();
    if (sent - t0 > timeout_ms) return fail("the picture never settled");
    if (!grabber.grab(window, frame)) {
      sleep_ms(2);
      continue;
    }
    grab_total += now_ms() - sent;
    ++frames;
    if (const size_t diff = reference.empty() ? frame.size() : count_differences(frame, reference);
        diff > tolerance_px) {
      if (trace)
        std::fprintf(stderr, "%9.1f ms  new picture, %zu pixels changed, %zu colours\n", sent - t0, diff,
                     count_colours(frame));
      reference = frame;
      run_start = sent;
      run_memory = sample_memory(child);
      ++pictures;
      if (first_content < 0 && count_colours(frame) > 1) first_content = sent;
    } else if (sent - run_start >= settle_ms && count_colours(reference) > 1) {
      break;
    }
  }

  if (!save_final.empty()) save_ppm(save_final, reference, grabber.width, grabber.height);
  long rss_total = 0, pss_total = 0, uss_total = 0;
  double cpu_total = 0;
  std::string processes;
  for (const auto& p : run_memory) {
    rss_total += p.rss_kib;
    pss_total += p.pss_kib;
    uss_total += p.uss_kib;
    cpu_total += p.cpu_ms;
    processes += std::string(processes.empty() ? "" : ",") + "{\"pid\":" + std::to_string(p.pid) + ",\"name\":\"" +
                 json_escape(p.name) + "\",\"rss_kib\":" + std::to_string(p.rss_kib) +
                 ",\"pss_kib\":" + std::to_string(p.pss_kib) + ",\"uss_kib\":" + std::to_string(p.uss_kib) +
                 ",\"cpu_ms\":" + std::to_string(static_cast<long>(p.cpu_ms)) + "}";
  }
  std::printf(
      "{\"window_ms\":%.1f,\"first_content_ms\":%.1f,\"first_render_ms\":%.1f,\"width\":%d,\"height\":%d,\"colours\":%"
      "zu,\"pictures\":%zu,"
      "\"frames\":%zu,\"grab_ms\":%.2f,\"rss_kib\":%ld,\"pss_kib\":%ld,\"uss_kib\":%ld,\"cpu_ms\":%.0f,\"processes\":[%"
      "s]}\n",
      window_ms, first_content - t0, run_start - t0, grabber.width, grabber.height, count_colours(reference), pictures,
      frames, grab_total / static_cast<double>(frames), rss_total, pss_total, uss_total, cpu_total, processes.c_str());
  std::fflush(stdout);
  grabber.release();
  XCloseDisplay(dpy);
  stop_tree(child);
  return 0;
}
