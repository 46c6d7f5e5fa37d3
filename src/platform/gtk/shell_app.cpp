#include "platform/gtk/shell_app.hpp"

#include <glib-unix.h>
#include <gtk/gtk.h>

#include <csignal>
#include <cstdio>

#include "app/backup_service.hpp"
#include "app/commands.hpp"
#include "app/config.hpp"
#include "app/local_store.hpp"
#include "app/store_check.hpp"
#include "platform/environment/realtime_limit.hpp"
#include "platform/environment/shell_environment.hpp"
#include "platform/gtk/automation.hpp"
#include "platform/gtk/downloads.hpp"
#include "platform/gtk/engine_fonts.hpp"
#include "platform/gtk/gtk_window_system.hpp"
#include "platform/gtk/running_copy.hpp"
#include "platform/gtk/start_dialog.hpp"
#include "platform/gtk/store_watch.hpp"
#include "platform/gtk/web_engine.hpp"
#include "platform/gtk/window_icon.hpp"

namespace tavlo::gtk {
namespace {

using config::kConfig;

// Far above any burst of the engine's real-time threads between two waits; a spin is cut short.
constexpr rlim_t kRealtimeRunLimitUs = 20'000;

struct QuitPath {
  GtkWindowSystem& windows;
  BackupService& backups;
};

// The normal quit path. The shell's copy of the record is written first: at a logout the same
// signal reaches WebKit's processes, which may be gone before they store the last save.
gboolean on_quit_signal(gpointer data) {
  auto* quit = static_cast<QuitPath*>(data);
  quit->backups.write_close_backup();
  quit->windows.close_all();
  return G_SOURCE_CONTINUE;
}

std::string data_folder() {
  g_autofree gchar* path = g_build_filename(g_get_user_data_dir(), std::string(kConfig.data_folder).c_str(), nullptr);
  return path;
}

Result<> open_in_file_manager(const std::string& folder) {
  g_autoptr(GError) error = nullptr;
  g_autofree gchar* uri = g_filename_to_uri(folder.c_str(), nullptr, &error);
  if (uri && environment::launch_default_for_uri(uri, &error)) return {};
  return Error{std::string("无法打开文件管理器：") + (error ? error->message : folder)};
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

// Each step of bringing the window forward is tried; one that fails does not stop the next.
void attempt(const Result<>&) {}

// Another start of Tavlo asked for the window: bring it forward as the teacher left it, out of
// the mini capsule (the page leaves mini mode itself so its state and the window agree).
void present_main(WindowSystem& windows) {
  const std::string main(kConfig.main_window.label);
  attempt(windows.unminimize(main));
  attempt(windows.show(main));
  attempt(windows.focus(main));
  attempt(windows.emit(main, "second-start", nlohmann::ordered_json::object()));
}

}  // namespace

Result<> run_shell() {
  const std::string app_id(kConfig.identity.application_id);
  // Under Wayland GTK cannot place or pin windows; XWayland can.
  gdk_set_allowed_backends("x11,*");
  environment::bound_realtime_runs(kRealtimeRunLimitUs);
  // Before GTK's threads start, which read the environment the engine's processes inherit.
  narrow_engine_font_lookups();
  leave_display_gl_unprobed();
  g_set_prgname(app_id.c_str());
  g_set_application_name(std::string(kConfig.identity.product).c_str());
  if (!gtk_init_check(nullptr, nullptr))
    return Error{"cannot open a display: Tavlo needs a graphical desktop (is DISPLAY set?)"};
  // WM_CLASS is (prgname, program class); both name the desktop entry.
  gdk_set_program_class(app_id.c_str());

  RunningCopy running_copy;
  if (running_copy.role() == RunningCopy::Role::handed_over) return {};
  if (running_copy.role() == RunningCopy::Role::refused) {
    RunningCopy::show_refusal();
    return Error{"Tavlo is already running; this copy did not open (lock " + running_copy.lock_path() + ")"};
  }

  // Before the engine opens its store: on a full disk or an unreadable folder it would start
  // empty and write that back over the teacher's record at the next quit.
  if (auto problem = store_check::start_problem(data_folder())) {
    std::fprintf(stderr, "Tavlo: %s\n", problem->log.c_str());
    show_start_problem("Tavlo 无法启动", problem->heading, problem->body);
    return Error{problem->log};
  }
  const auto set_aside = store_check::set_aside_damaged_store(data_folder(), LocalTime::now());
  if (set_aside)
    std::fprintf(stderr, "Tavlo: the local-storage store was damaged (%s); kept as %s\n", set_aside->problem.c_str(),
                 set_aside->moved_to.c_str());

  g_autoptr(WebKitWebContext) context = create_web_context();
  handle_downloads(context);
  install_window_icon();

  Result<> outcome;
  {
    GtkWindowSystem windows(context);
    BackupService backups(backups::Folder(std::filesystem::path(data_folder()) / "backups"), open_in_file_manager);
    StoreWatch store_watch(data_folder(), [&windows, &backups](const nlohmann::ordered_json& status) {
      backups.set_store_failing(!status.value("ok", false));
      attempt(windows.emit(std::string(kConfig.main_window.label), "store-status", status));
    });
    backups.observe_records([&store_watch](const std::string& text) {
      if (auto saved_at = local_store::saved_at_of(text)) store_watch.saved(*saved_at);
    });
    if (set_aside) backups.note_store_set_aside(set_aside->moved_to, set_aside->problem);
    CommandHandler commands(windows, &backups);
    windows.attach_commands(commands);
    running_copy.on_second_start([&windows] { present_main(windows); });
    const auto& main = kConfig.main_window;
    automation::allow(context, [&windows, &main] { return windows.view(std::string(main.label)); });
    outcome = windows.create_main(main_window_spec(), main.min_size.width, main.min_size.height);
    if (outcome) outcome = windows.set_resizable(std::string(main.label), main.resizable);
    if (outcome) {
      QuitPath quit{windows, backups};
      const guint term = g_unix_signal_add(SIGTERM, on_quit_signal, &quit);
      const guint interrupt = g_unix_signal_add(SIGINT, on_quit_signal, &quit);
      const guint hangup = g_unix_signal_add(SIGHUP, on_quit_signal, &quit);
      gtk_main();
      // Closed by the teacher: the loop ended with the main window.
      backups.write_close_backup();
      g_source_remove(term);
      g_source_remove(interrupt);
      g_source_remove(hangup);
    }
    running_copy.on_second_start(nullptr);
  }
  return outcome;
}

}  // namespace tavlo::gtk
