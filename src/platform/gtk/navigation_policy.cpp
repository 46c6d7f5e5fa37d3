#include "platform/gtk/navigation_policy.hpp"

#include <string>
#include <string_view>

#include "app/config.hpp"
#include "platform/environment/shell_environment.hpp"

namespace tavlo::gtk {
namespace {

bool is_web_address(std::string_view uri) { return uri.starts_with("https://") || uri.starts_with("http://"); }

// Generated files (exports) are the page's own blob: URLs. One the engine would show instead
// of saving (a download name it refused) would replace the app with the raw file, so every
// navigation to one is a download.
bool is_own_blob(std::string_view uri) { return uri.starts_with("blob:") && config::is_on_origin(uri.substr(5)); }

void open_in_browser(std::string_view uri) {
  if (!is_web_address(uri)) return;
  environment::launch_default_for_uri(std::string(uri).c_str(), nullptr);
}

std::string_view action_uri(WebKitNavigationAction* action) {
  WebKitURIRequest* request = action ? webkit_navigation_action_get_request(action) : nullptr;
  const char* uri = request ? webkit_uri_request_get_uri(request) : nullptr;
  return uri ? uri : "";
}

gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer) {
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
  auto* navigation = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
  WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(navigation);
  const std::string_view uri = action_uri(action);
  if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    open_in_browser(uri);
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }
  if (is_own_blob(uri)) {
    webkit_policy_decision_download(decision);
    return TRUE;
  }
  if (config::is_app_navigation(uri)) return FALSE;
  // A web link the teacher clicked opens outside; nothing ever replaces the app's page.
  if (webkit_navigation_action_is_user_gesture(action) &&
      webkit_navigation_action_get_navigation_type(action) == WEBKIT_NAVIGATION_TYPE_LINK_CLICKED)
    open_in_browser(uri);
  webkit_policy_decision_ignore(decision);
  return TRUE;
}

GtkWidget* on_create(WebKitWebView*, WebKitNavigationAction* action, gpointer) {
  open_in_browser(action_uri(action));
  return nullptr;  // window.open never makes a second app window
}

}  // namespace

void guard_navigation(WebKitWebView* view) {
  g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide_policy), nullptr);
  g_signal_connect(view, "create", G_CALLBACK(on_create), nullptr);
}

}  // namespace tavlo::gtk
