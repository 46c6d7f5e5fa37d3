/*
 * Lets WebDriver open and drive views in a web context. accept_automation allows automation and
 * listens for sessions; each session that starts is given the browser name and a handler that
 * calls give_view for every window requested. One heap-allocated Acceptance travels through both
 * signals as their user data.
 */
#include "automation_session.hpp"

#include <string>

namespace tavlo::testing {
namespace {

struct Acceptance {
  std::string name;
  std::function<WebKitWebView*()> give_view;
};

WebKitWebView* on_create_web_view(WebKitAutomationSession*, gpointer data) {
  return static_cast<Acceptance*>(data)->give_view();
}

void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer data) {
  auto* acceptance = static_cast<Acceptance*>(data);
  WebKitApplicationInfo* info = webkit_application_info_new();
  webkit_application_info_set_name(info, acceptance->name.c_str());
  webkit_automation_session_set_application_info(session, info);
  webkit_application_info_unref(info);
  // The session only borrows `acceptance`; the closure on the context's signal owns it and deletes
  // it.
  g_signal_connect(session, "create-web-view", G_CALLBACK(on_create_web_view), acceptance);
}

}  // namespace

void accept_automation(WebKitWebContext* context, const char* browser_name, std::function<WebKitWebView*()> give_view) {
  webkit_web_context_set_automation_allowed(context, TRUE);
  // Lives as long as the context: sessions may start at any time while it does.
  g_signal_connect_data(
      context, "automation-started", G_CALLBACK(on_automation_started),
      new Acceptance{browser_name, std::move(give_view)},
      [](gpointer data, GClosure*) { delete static_cast<Acceptance*>(data); }, G_CONNECT_DEFAULT);
}

}  // namespace tavlo::testing
