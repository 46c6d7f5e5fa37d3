/*
 * Keeps the record as object data on its GtkWindow, so GLib deletes it when that data is replaced
 * or cleared, or when the window is finalized.
 */
#include "platform/gtk/app_window.hpp"

namespace tavlo::gtk {
namespace {

constexpr const char* kRecordKey = "tavlo-app-window";

}  // namespace

AppWindow::AppWindow() : reads(g_cancellable_new()) {}

AppWindow::~AppWindow() {
  g_cancellable_cancel(reads);
  g_clear_object(&reads);
  g_clear_handle_id(&size_source, g_source_remove);
  g_clear_object(&content);
}

void adopt_app_window(GtkWindow* window, std::unique_ptr<AppWindow> record) {
  record->window = window;
  g_object_set_data_full(G_OBJECT(window), kRecordKey, record.release(),
                         [](gpointer data) { delete static_cast<AppWindow*>(data); });
}

AppWindow* app_window_of(GtkWidget* window) {
  return static_cast<AppWindow*>(g_object_get_data(G_OBJECT(window), kRecordKey));
}

// Storing null runs the deleter given at adoption, so the record is gone when this returns and no
// reference to it may be used afterwards.
void let_go_of_app_window(GtkWidget* window) { g_object_set_data(G_OBJECT(window), kRecordKey, nullptr); }

}  // namespace tavlo::gtk
