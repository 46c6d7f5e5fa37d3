#include "platform/gtk/running_copy.hpp"

#include <cstdio>
#include <cstdlib>

#include "app/config.hpp"
#include "platform/gtk/handover_app.hpp"
#include "platform/gtk/start_dialog.hpp"

namespace tavlo::gtk {
namespace {

// In the runtime folder when the session has one (gone at logout, never on a full disk);
// the data folder otherwise.
std::string lock_file_path() {
  const std::string name = std::string(config::kConfig.identity.application_id) + ".lock";
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  std::string folder;
  if (runtime && *runtime && g_file_test(runtime, G_FILE_TEST_IS_DIR)) {
    folder = runtime;
  } else {
    g_autofree gchar* data =
        g_build_filename(g_get_user_data_dir(), std::string(config::kConfig.data_folder).c_str(), nullptr);
    g_mkdir_with_parents(data, 0700);
    folder = data;
  }
  g_autofree gchar* path = g_build_filename(folder.c_str(), name.c_str(), nullptr);
  return path;
}

}  // namespace

RunningCopy::RunningCopy() {
  const std::string app_id(config::kConfig.identity.application_id);
  app_ = new_handover_app(app_id);
  g_autoptr(GError) error = nullptr;
  // Without a session bus GApplication registers as a lone copy: the lock below decides then.
  if (g_application_register(app_, nullptr, &error) && g_application_get_is_remote(app_)) {
    g_application_activate(app_);
    if (GDBusConnection* bus = g_application_get_dbus_connection(app_))
      g_dbus_connection_flush_sync(bus, nullptr, nullptr);
    role_ = Role::handed_over;
    return;
  }
  if (error) std::fprintf(stderr, "Tavlo: no single-instance registration on the session bus (%s)\n", error->message);
  g_signal_connect(app_, "activate", G_CALLBACK(on_activate), this);

  // Also taken with a bus: a copy started in another session of the same account has another bus.
  lock_path_ = lock_file_path();
  lock_ = std::make_unique<InstanceLock>(lock_path_);
  switch (lock_->state()) {
    case InstanceLock::State::held:
      break;
    case InstanceLock::State::taken_by_another:
      role_ = Role::refused;
      std::fprintf(stderr, "Tavlo is already running (the lock %s is held); this copy ends without opening.\n",
                   lock_path_.c_str());
      break;
    case InstanceLock::State::unavailable:
      // Refusing to start over a lock that cannot be made would lock the teacher out.
      std::fprintf(stderr, "Tavlo: cannot take the lock %s (%s); starting without it\n", lock_path_.c_str(),
                   lock_->error().c_str());
      break;
  }
}

RunningCopy::~RunningCopy() {
  if (app_) g_object_unref(app_);
}

void RunningCopy::on_activate(GApplication*, gpointer self) {
  auto* copy = static_cast<RunningCopy*>(self);
  if (copy->present_) copy->present_();
}

void RunningCopy::show_refusal() {
  show_start_problem("Tavlo 已经在运行", "Tavlo 已经在运行",
                     "这台电脑上已经打开了一份 Tavlo。两份同时写入会互相覆盖名单和记录，所以这一份不会打开。"
                     "请切换到已经打开的 Tavlo 窗口。");
}

}  // namespace tavlo::gtk
