// The window operations of the commands, done with GTK on the UI thread. Windows are found by
// label; each GtkWindow owns its AppWindow record (app_window.hpp) and leaves the map on "destroy".
#pragma once

#include <functional>
#include <map>
#include <string>

#include <webkit2/webkit2.h>

#include "platform/gtk/app_window.hpp"
#include "platform/window_system.hpp"

namespace tavlo::gtk {

class GtkWindowSystem final : public WindowSystem {
 public:
  explicit GtkWindowSystem(WebKitWebContext* context);
  ~GtkWindowSystem() override;

  /** Where every window's bridge sends the page's commands. */
  void attach_commands(CommandHandler& commands) { commands_ = &commands; }

  /** Creates a window with the main window's extras: minimum size, and quitting when it goes. */
  Result<> create_main(const WindowSpec& new_window, int min_width, int min_height);

  /** The web view of a window, or null when there is no such window. */
  WebKitWebView* view(const std::string& label);

  /** Destroys every window; the loop ends with the main window. */
  void close_all();

  bool exists(const std::string& label) override;
  Result<> create(const WindowSpec& new_window) override;
  Result<> close(const std::string& label) override;

  Result<> unminimize(const std::string& label) override;
  Result<> show(const std::string& label) override;
  Result<> focus(const std::string& label) override;
  Result<> unmaximize(const std::string& label) override;
  Result<> set_fullscreen(const std::string& label, bool on) override;
  Result<> set_decorated(const std::string& label, bool on) override;
  Result<> set_resizable(const std::string& label, bool on) override;
  Result<> set_always_on_top(const std::string& label, bool on) override;
  Result<> set_accepts_focus(const std::string& label, bool on) override;
  Result<> set_min_size(const std::string& label, int width, int height) override;
  Result<> set_size(const std::string& label, int width, int height) override;
  Result<> move_physical(const std::string& label, int x, int y) override;
  Result<> resize_physical(const std::string& label, int width, int height) override;
  Result<> center(const std::string& label) override;

  Result<std::optional<Monitor>> primary_monitor() override;
  Result<std::vector<Monitor>> monitors() override;
  std::optional<Monitor> current_monitor(const std::string& label) override;

  Result<> emit(const std::string& label, const std::string& event, const nlohmann::ordered_json& payload) override;
  Result<> open_download_folder() override;

 private:
  // The window is shown with its minimum size already in its hints: set after the map, the
  // window manager saw it a moment without one.
  Result<> create_with_min(const WindowSpec& new_window, int min_width, int min_height);
  AppWindow* find(const std::string& label);
  Result<> apply(const std::string& label, const std::function<void(AppWindow&)>& change);
  static void on_destroy(GtkWidget* widget, gpointer data);

  WebKitWebContext* context_;
  WebKitSettings* settings_;
  WebKitWebsitePolicies* policies_;
  CommandHandler* commands_ = nullptr;
  std::map<std::string, GtkWindow*> windows_;  // by label; each window owns its AppWindow
  std::string main_label_;
};

}  // namespace tavlo::gtk
