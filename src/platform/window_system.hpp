// The window operations the native commands are written against. The GTK backend
// implements it on the UI thread; unit tests drive the commands through a recording fake.
// Every operation answers a Result: a window that is not there is a failure, never a crash.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/result.hpp"

namespace tavlo {

struct Rect {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const Rect&) const = default;
};

/** A monitor in physical pixels: its whole area, its work area and its scale factor. */
struct Monitor {
  Rect geometry;
  Rect work_area;
  double scale = 1.0;
  bool operator==(const Monitor&) const = default;
};

/** What a new window looks like when it is created. Sizes and positions are logical pixels. */
struct WindowSpec {
  std::string label;
  std::string page;  // path on the shell's origin, e.g. "stage.html"
  std::string title;
  bool decorated = true;
  int width = 0, height = 0;
  std::optional<std::pair<int, int>> position;  // none = centred
  // F11 and a double-click toggle fullscreen on the window's monitor; its page hears the state.
  bool fullscreen_keys = false;
  bool operator==(const WindowSpec&) const = default;
};

class WindowSystem {
 public:
  virtual ~WindowSystem() = default;

  virtual bool exists(const std::string& label) = 0;
  virtual Result<> create(const WindowSpec& new_window) = 0;  // fails when the label is taken
  virtual Result<> close(const std::string& label) = 0;

  virtual Result<> unminimize(const std::string& label) = 0;
  virtual Result<> show(const std::string& label) = 0;
  virtual Result<> focus(const std::string& label) = 0;
  virtual Result<> unmaximize(const std::string& label) = 0;
  virtual Result<> set_fullscreen(const std::string& label, bool on) = 0;
  virtual Result<> set_decorated(const std::string& label, bool on) = 0;
  virtual Result<> set_resizable(const std::string& label, bool on) = 0;
  virtual Result<> set_always_on_top(const std::string& label, bool on) = 0;
  /** Whether a click may give the window the keyboard focus (off: it acts, the focus stays put). */
  virtual Result<> set_accepts_focus(const std::string& label, bool on) = 0;
  virtual Result<> set_min_size(const std::string& label, int width, int height) = 0;  // logical
  virtual Result<> set_size(const std::string& label, int width, int height) = 0;      // logical
  virtual Result<> move_physical(const std::string& label, int x, int y) = 0;
  virtual Result<> resize_physical(const std::string& label, int width, int height) = 0;
  virtual Result<> center(const std::string& label) = 0;

  /** The primary monitor; an empty optional when the system names none. */
  virtual Result<std::optional<Monitor>> primary_monitor() = 0;
  /** Every monitor, in the system's order. */
  virtual Result<std::vector<Monitor>> monitors() = 0;
  /** The monitor the window is on, when the system can name one. */
  virtual std::optional<Monitor> current_monitor(const std::string& label) = 0;

  /** Sends a shell event with a JSON payload to the page of one window. */
  virtual Result<> emit(const std::string& label, const std::string& event, const nlohmann::ordered_json& payload) = 0;

  /** Shows the folder the last export was saved in, in the system's file manager. */
  virtual Result<> open_download_folder() = 0;
};

}  // namespace tavlo
