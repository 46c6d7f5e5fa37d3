#include "platform/gtk/app_view.hpp"

#include "platform/gtk/automation.hpp"
#include "platform/gtk/bridge.hpp"
#include "platform/gtk/file_chooser.hpp"
#include "platform/gtk/file_drop.hpp"
#include "platform/gtk/navigation_policy.hpp"
#include "platform/gtk/script_dialogs.hpp"
#include "platform/gtk/window_drag.hpp"

namespace tavlo::gtk {
namespace {

// The engine's own menu (Back, Reload...) has no place here; text fields keep copy and paste.
gboolean on_context_menu(WebKitWebView*, WebKitContextMenu*, GdkEvent*, WebKitHitTestResult* hit, gpointer) {
  return !(webkit_hit_test_result_context_is_editable(hit) || webkit_hit_test_result_context_is_selection(hit));
}

// A crashed web process would leave a blank window in front of the class; the page reloads
// from local storage, so nothing saved is lost.
void on_web_process_terminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason, gpointer) {
  if (reason != WEBKIT_WEB_PROCESS_TERMINATED_BY_API) webkit_web_view_reload(view);
}

}  // namespace

void build_app_view(AppWindow& window, const ViewParts& parts) {
  window.content = create_bridge(window);
  // Every window gets a web process of its own in the one context (storage, its events and
  // BroadcastChannel reach across processes): the stage's frames never wait for the control
  // page's work, which on two cores is the difference between a smooth reel and a stuttering one.
  gpointer view = g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", parts.context, "user-content-manager",
                               window.content, "settings", parts.settings, "website-policies", parts.policies,
                               "is-controlled-by-automation", automation::steers_views(), nullptr);
  window.view = WEBKIT_WEB_VIEW(view);
  guard_navigation(window.view);
  track_button_presses(window);
  accept_file_drops(window);
  present_own_file_chooser(window);
  present_script_dialogs(window.view);
  g_signal_connect(window.view, "context-menu", G_CALLBACK(on_context_menu), nullptr);
  g_signal_connect(window.view, "web-process-terminated", G_CALLBACK(on_web_process_terminated), nullptr);
}

void release_app_view(AppWindow& window) {
  g_cancellable_cancel(window.reads);  // a read finishing later must not reach a closed window
  if (window.view) g_signal_handlers_disconnect_by_data(window.view, &window);
  detach_bridge(window);
  g_clear_object(&window.content);
}

}  // namespace tavlo::gtk
