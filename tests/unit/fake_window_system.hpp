// A recording window system: every call is appended to `log` as text ("unminimize stage"),
// any operation can be made to fail, and the monitors are whatever the test sets.
#pragma once

#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "platform/window_system.hpp"

namespace tavlo::testing {

// The whole area and the work area are the same here; a test that needs a panel or dock has to
// build its Monitor by hand.
inline Monitor monitor_at(int x, int y, int width, int height, double scale = 1.0) {
  return {{x, y, width, height}, {x, y, width, height}, scale};
}

// Calls are logged before they can fail, so the log also shows failed attempts. Apart from create
// and close, operations do not check that the label names an existing window.
class FakeWindowSystem : public WindowSystem {
 public:
  std::vector<std::string> log;
  std::set<std::string> windows{"main"};
  // An entry has to match the method's name exactly. exists and current_monitor do not consult
  // this set and cannot be made to fail.
  std::set<std::string> failing;  // operation names ("show", "create", "monitors", ...) that fail

  std::optional<Monitor> primary;
  std::vector<Monitor> all_monitors;
  // A label without an entry has no current monitor, even if its window exists.
  std::map<std::string, Monitor> current;  // a window's current monitor, by label

  // Holds the specs of successful creates in call order; closing a window does not remove its
  // spec.
  std::vector<WindowSpec> created;
  struct Emitted {
    std::string label, event;
    nlohmann::ordered_json payload;
  };
  // Holds delivered events only, with their payloads; a failed emit leaves just its log entry.
  std::vector<Emitted> emitted;

  bool exists(const std::string& label) override {
    log.push_back("exists " + label);
    return windows.count(label) > 0;
  }
  Result<> create(const WindowSpec& new_window) override {
    log.push_back("create " + new_window.label);
    if (failing.count("create")) return Error{"create failed"};
    // The insert doubles as the duplicate check, so a second create with the same label fails
    // without touching the first window or `created`. After a close the label is free again.
    if (!windows.insert(new_window.label).second) return Error{"a window labelled " + new_window.label + " exists"};
    created.push_back(new_window);
    return {};
  }
  Result<> close(const std::string& label) override {
    Result<> s = step("close " + label, "close");
    // A close made to fail leaves the window in place, so a later exists still finds it. Closing
    // an unknown label succeeds.
    if (s) windows.erase(label);
    return s;
  }

  Result<> unminimize(const std::string& l) override { return step("unminimize " + l, "unminimize"); }
  Result<> show(const std::string& l) override { return step("show " + l, "show"); }
  Result<> focus(const std::string& l) override { return step("focus " + l, "focus"); }
  Result<> unmaximize(const std::string& l) override { return step("unmaximize " + l, "unmaximize"); }
  Result<> center(const std::string& l) override { return step("center " + l, "center"); }
  Result<> set_fullscreen(const std::string& l, bool on) override {
    // Switches are logged as words, for example "set_fullscreen stage on".
    return step("set_fullscreen " + l + " " + flag(on), "set_fullscreen");
  }
  Result<> set_decorated(const std::string& l, bool on) override {
    return step("set_decorated " + l + " " + flag(on), "set_decorated");
  }
  Result<> set_resizable(const std::string& l, bool on) override {
    return step("set_resizable " + l + " " + flag(on), "set_resizable");
  }
  Result<> set_always_on_top(const std::string& l, bool on) override {
    return step("set_always_on_top " + l + " " + flag(on), "set_always_on_top");
  }
  Result<> set_accepts_focus(const std::string& l, bool on) override {
    return step("set_accepts_focus " + l + " " + flag(on), "set_accepts_focus");
  }
  Result<> set_min_size(const std::string& l, int w, int h) override {
    // Sizes are logged as width x height, so 800 by 600 gives "set_min_size main 800x600".
    return step("set_min_size " + l + " " + size(w, h), "set_min_size");
  }
  Result<> set_size(const std::string& l, int w, int h) override {
    return step("set_size " + l + " " + size(w, h), "set_size");
  }
  Result<> move_physical(const std::string& l, int x, int y) override {
    // Positions are logged with a comma, for example "move_physical stage 1544,24", which keeps
    // them distinct from sizes.
    return step("move_physical " + l + " " + point(x, y), "move_physical");
  }
  Result<> resize_physical(const std::string& l, int w, int h) override {
    return step("resize_physical " + l + " " + size(w, h), "resize_physical");
  }

  Result<std::optional<Monitor>> primary_monitor() override {
    log.push_back("primary_monitor");
    if (failing.count("primary_monitor")) return Error{"primary_monitor failed"};
    // An unset primary is a success holding no monitor, which callers can tell apart from the
    // failure above.
    return Result<std::optional<Monitor>>(primary);
  }
  Result<std::vector<Monitor>> monitors() override {
    log.push_back("monitors");
    if (failing.count("monitors")) return Error{"monitors failed"};
    return Result<std::vector<Monitor>>(all_monitors);
  }
  std::optional<Monitor> current_monitor(const std::string& label) override {
    log.push_back("current_monitor " + label);
    auto it = current.find(label);
    if (it == current.end()) return std::nullopt;
    return it->second;
  }

  // Does not go through step, because the payload is kept only on success. The log entry leaves
  // the payload out, so tests compare it through `emitted`.
  Result<> emit(const std::string& label, const std::string& event, const nlohmann::ordered_json& payload) override {
    log.push_back("emit " + label + " " + event);
    if (failing.count("emit")) return Error{"emit failed"};
    emitted.push_back({label, event, payload});
    return {};
  }
  Result<> open_download_folder() override { return step("open_download_folder", "open_download_folder"); }

 private:
  // The shared path of the simple operations: log first, then look for the operation's name in
  // `failing`. The entry carries label and values, while `op` is the bare name, so one name fails
  // that operation for every window.
  Result<> step(std::string entry, const std::string& op) {
    log.push_back(std::move(entry));
    if (failing.count(op)) return Error{op + " failed"};
    return {};
  }
  static std::string flag(bool on) { return on ? "on" : "off"; }
  static std::string size(int w, int h) { return std::to_string(w) + "x" + std::to_string(h); }
  static std::string point(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }
};

}  // namespace tavlo::testing
