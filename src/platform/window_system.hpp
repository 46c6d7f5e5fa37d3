// The window operations the native commands are written against. The GTK backend
// implements it on the UI thread; unit tests drive the commands through a recording fake.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace tavlo {

/** Outcome of one window operation: empty on success, else the failure's description. */
struct Status {
  std::optional<std::string> error;
  static Status ok() { return {}; }
  static Status fail(std::string description) { return {std::move(description)}; }
  explicit operator bool() const { return !error.has_value(); }
};

/** A value or the description of why there is none. */
template <class T>
struct Result {
  std::optional<T> value;
  std::string error;
  static Result ok(T v) { return {std::move(v), {}}; }
  static Result fail(std::string description) { return {std::nullopt, std::move(description)}; }
  explicit operator bool() const { return value.has_value(); }
};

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
  bool operator==(const WindowSpec&) const = default;
};

class WindowSystem {
 public:
  virtual ~WindowSystem() = default;

  virtual bool exists(const std::string& label) = 0;
  virtual Status create(const WindowSpec& new_window) = 0;  // fails when the label is taken
  virtual Status close(const std::string& label) = 0;

  virtual Status unminimize(const std::string& label) = 0;
  virtual Status show(const std::string& label) = 0;
  virtual Status focus(const std::string& label) = 0;
  virtual Status unmaximize(const std::string& label) = 0;
  virtual Status set_fullscreen(const std::string& label, bool on) = 0;
  virtual Status set_decorated(const std::string& label, bool on) = 0;
  virtual Status set_resizable(const std::string& label, bool on) = 0;
  virtual Status set_always_on_top(const std::string& label, bool on) = 0;
  virtual Status set_min_size(const std::string& label, int width, int height) = 0;  // logical
  virtual Status set_size(const std::string& label, int width, int height) = 0;      // logical
  virtual Status move_physical(const std::string& label, int x, int y) = 0;
  virtual Status resize_physical(const std::string& label, int width, int height) = 0;
  virtual Status center(const std::string& label) = 0;

  /** The primary monitor; an empty optional when the system names none. */
  virtual Result<std::optional<Monitor>> primary_monitor() = 0;
  /** Every monitor, in the system's order. */
  virtual Result<std::vector<Monitor>> monitors() = 0;
  /** The monitor the window is on, when the system can name one. */
  virtual std::optional<Monitor> current_monitor(const std::string& label) = 0;

  /** Sends a shell event with a JSON payload to the page of one window. */
  virtual Status emit(const std::string& label, const std::string& event, const nlohmann::ordered_json& payload) = 0;
};

}  // namespace tavlo
