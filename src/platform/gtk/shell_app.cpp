#include "platform/gtk/shell_app.hpp"

#include <glib-unix.h>
#include <gtk/gtk.h>

#include <csignal>

#include "app/commands.hpp"
#include "app/config.hpp"
#include "platform/gtk/downloads.hpp"
#include "platform/gtk/gtk_window_system.hpp"
#include "platform/gtk/running_copy.hpp"
#include "platform/gtk/web_engine.hpp"
#include "platform/gtk/window_icon.hpp"

namespace tavlo::gtk {
namespace {

using config::kConfig;

// The normal quit path: windows destroyed, so WebKit writes out local storage.
gboolean on_quit_signal(gpointer data) {
  static_cast<GtkWindowSystem*>(data)->close_all();
  return G_SOURCE_CONTINUE;
}

WindowSpec main_window_spec() {
  const auto& w = kConfig.main_window;
  return {.label = std::string(w.label),
          .page = std::string(w.page),
          .title = std::string(w.title),
          .decorated = w.decorated,
          .width = w.size.width,
          .height = w.size.height,
          .position = std::nullopt};
}

// Another start of Tavlo asked for the window: bring it forward as the teacher left it, out of
// the mini capsule (the page leaves mini mode itself so its state and the window agree).
void present_main(WindowSystem& windows) {
  const std::string main(kConfig.main_window.label);
  (void)windows.unminimize(main);
  (void)windows.show(main);
  (void)windows.focus(main);
  (void)windows.emit(main, "second-start", nlohmann::ordered_json::object());
}

}  // namespace

Result<> run_shell() {
  const std::string app_id(kConfig.identity.application_id);
  // Under Wayland GTK cannot place or pin windows; XWayland can.
  gdk_set_allowed_backends("x11,*");
  g_set_prgname(app_id.c_str());
  g_set_application_name(std::string(kConfig.identity.product).c_str());
  if (!gtk_init_check(nullptr, nullptr))
    return Error{"cannot open a display: Tavlo needs a graphical desktop (is DISPLAY set?)"};
  // WM_CLASS is (prgname, program class); both name the desktop entry.
  gdk_set_program_class(app_id.c_str());

  RunningCopy running_copy;
  if (running_copy.role() == RunningCopy::Role::handed_over) return Status::ok();
  if (running_copy.role() == RunningCopy::Role::refused) {
    RunningCopy::show_refusal();
    return Status::fail("Tavlo is already running; this copy did not open (lock " + running_copy.lock_path() + ")");
  }

  WebKitWebContext* context = create_web_context();
  handle_downloads(context);
  install_window_icon();

  Result<> outcome;
  {
    GtkWindowSystem windows(context);
    CommandHandler commands(windows);
    windows.attach_commands(commands);
    running_copy.on_second_start([&windows] { present_main(windows); });
    const auto& main = kConfig.main_window;
    outcome = windows.create_main(main_window_spec(), main.min_size.width, main.min_size.height);
    if (outcome) outcome = windows.set_resizable(std::string(main.label), main.resizable);
    if (outcome) {
      const guint term = g_unix_signal_add(SIGTERM, on_quit_signal, &windows);
      const guint interrupt = g_unix_signal_add(SIGINT, on_quit_signal, &windows);
      gtk_main();
      g_source_remove(term);
      g_source_remove(interrupt);
    }
    running_copy.on_second_start(nullptr);
  }
  g_object_unref(context);
  return outcome;
}

}  // namespace tavlo::gtk
