// A test-only WebKitGTK browser that WebKitWebDriver starts (with --automation) to run the
// page tests in the engine Tavlo ships. It paints like the shell (the same view settings and
// website policies) but allows automation, keeps no storage between runs and is never installed.
//
// The harness steers what WebDriver cannot through a main-world message handler
// `window.webkit.messageHandlers.tavloTestBrowser.postMessage(JSON text)`, answered with a reply:
//   {"initScripts": [source, ...]}  scripts run at document start of every later load, all frames
//   {"colorScheme": "dark"|"light"} what prefers-color-scheme reports
// and it reads back what WebDriver does not tell from DIR (given as --report-dir=DIR): downloads
// land there and each finished one adds its path to DIR/downloads.log; each script dialog adds
// its type (alert, confirm, prompt, beforeunload) to DIR/dialogs.log. (File pickers need nothing here: under automation
// WebKit answers them itself with the files WebDriver sent to the input.)
#include <webkit2/webkit2.h>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "automation_session.hpp"
#include "platform/gtk/web_engine.hpp"

namespace {

struct Browser {
  WebKitWebContext* context = nullptr;
  WebKitUserContentManager* content = nullptr;
  WebKitSettings* settings = nullptr;
  WebKitWebsitePolicies* policies = nullptr;
  std::string reports;
};

Browser browser;

WebKitWebView* new_view(WebKitWebView* related);

// The display has no window manager, so nothing activates a new window: without the input
// focus the page matches no :focus or :focus-visible, unlike a teacher's window. Each window takes
// the focus once it is on screen, as a window manager would give it.
gboolean on_mapped(GtkWidget* window, GdkEvent*, gpointer) {
  gtk_window_present(GTK_WINDOW(window));
  return FALSE;
}

void show_view(WebKitWebView* view) {
  GtkWidget* window = gtk_widget_get_toplevel(GTK_WIDGET(view));
  g_signal_connect(window, "map-event", G_CALLBACK(on_mapped), nullptr);
  gtk_widget_show_all(window);
  gtk_widget_grab_focus(GTK_WIDGET(view));
}

void on_close(WebKitWebView* view, gpointer) { gtk_widget_destroy(gtk_widget_get_toplevel(GTK_WIDGET(view))); }

GtkWidget* on_create(WebKitWebView* view, WebKitNavigationAction*, gpointer) {
  WebKitWebView* popup = new_view(view);
  g_signal_connect(popup, "ready-to-show", G_CALLBACK(+[](WebKitWebView* v, gpointer) { show_view(v); }), nullptr);
  return GTK_WIDGET(popup);
}

void set_init_scripts(const std::vector<std::string>& sources) {
  webkit_user_content_manager_remove_all_scripts(browser.content);
  for (const std::string& source : sources) {
    WebKitUserScript* script = webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                                                      WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(browser.content, script);
    webkit_user_script_unref(script);
  }
}

gboolean on_control(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply, gpointer) {
  gchar* text = jsc_value_to_string(message);
  const nlohmann::json command = nlohmann::json::parse(text, nullptr, false);
  g_free(text);
  const bool ok = command.is_object();
  if (ok) {
    if (command.contains("initScripts")) set_init_scripts(command["initScripts"].get<std::vector<std::string>>());
    if (command.contains("colorScheme"))
      g_object_set(gtk_settings_get_default(), "gtk-application-prefer-dark-theme", command["colorScheme"] == "dark",
                   nullptr);
  }
  JSCValue* answer = jsc_value_new_boolean(jsc_value_get_context(message), ok);
  webkit_script_message_reply_return_value(reply, answer);
  g_object_unref(answer);
  return TRUE;
}

void report(const char* log_name, const char* line) {
  gchar* log = g_build_filename(browser.reports.c_str(), log_name, nullptr);
  if (FILE* f = std::fopen(log, "a")) {
    std::fprintf(f, "%s\n", line);
    std::fclose(f);
  }
  g_free(log);
}

void on_download_finished(WebKitDownload* download, gpointer) {
  if (const gchar* destination = webkit_download_get_destination(download)) report("downloads.log", destination);
}

gboolean on_script_dialog(WebKitWebView*, WebKitScriptDialog* dialog, gpointer) {
  static const char* const kTypes[] = {"alert", "confirm", "prompt", "beforeunload"};
  const auto type = webkit_script_dialog_get_dialog_type(dialog);
  report("dialogs.log", type <= WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM ? kTypes[type] : "alert");
  return FALSE;  // WebKit keeps the dialog for WebDriver to answer
}

gboolean on_decide_destination(WebKitDownload* download, const gchar* suggested, gpointer) {
  gchar* base = g_path_get_basename(suggested && *suggested ? suggested : "download");
  gchar* path = g_build_filename(browser.reports.c_str(), base, nullptr);
  webkit_download_set_allow_overwrite(download, TRUE);
  webkit_download_set_destination(download, path);
  g_free(path);
  g_free(base);
  return TRUE;
}

void on_download_started(WebKitWebContext*, WebKitDownload* download, gpointer) {
  g_signal_connect(download, "decide-destination", G_CALLBACK(on_decide_destination), nullptr);
  g_signal_connect(download, "finished", G_CALLBACK(on_download_finished), nullptr);
}

WebKitWebView* new_view(WebKitWebView* related) {
  WebKitWebView* view = WEBKIT_WEB_VIEW(
      g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", browser.context, "settings", browser.settings,
                   "user-content-manager", browser.content, "website-policies", browser.policies,
                   "is-controlled-by-automation", TRUE, related ? "related-view" : nullptr, related, nullptr));
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 1120, 780);
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
  g_signal_connect(view, "close", G_CALLBACK(on_close), nullptr);
  g_signal_connect(view, "create", G_CALLBACK(on_create), nullptr);
  g_signal_connect(view, "script-dialog", G_CALLBACK(on_script_dialog), nullptr);
  return view;
}

WebKitWebView* automation_view() {
  WebKitWebView* view = new_view(nullptr);
  show_view(view);
  return view;
}

}  // namespace

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  bool automation = false;
  browser.reports = g_get_tmp_dir();
  for (int i = 1; i < argc; ++i) {
    automation = automation || g_strcmp0(argv[i], "--automation") == 0;
    if (g_str_has_prefix(argv[i], "--report-dir=")) browser.reports = argv[i] + std::strlen("--report-dir=");
  }
  if (!automation) {
    std::fprintf(stderr, "tavlo_test_browser runs only under WebKitWebDriver (--automation)\n");
    return 2;
  }

  WebKitWebsiteDataManager* data = webkit_website_data_manager_new_ephemeral();
  browser.context = webkit_web_context_new_with_website_data_manager(data);
  g_object_unref(data);
  const gchar* languages[] = {"zh-CN", nullptr};
  webkit_web_context_set_preferred_languages(browser.context, languages);
  tavlo::testing::accept_automation(browser.context, "tavlo-test-browser", automation_view);
  g_signal_connect(browser.context, "download-started", G_CALLBACK(on_download_started), nullptr);

  browser.settings = tavlo::gtk::create_view_settings();
  webkit_settings_set_javascript_can_open_windows_automatically(browser.settings, TRUE);
  browser.policies = tavlo::gtk::create_website_policies();
  browser.content = webkit_user_content_manager_new();
  webkit_user_content_manager_register_script_message_handler_with_reply(browser.content, "tavloTestBrowser", nullptr);
  g_signal_connect(browser.content, "script-message-with-reply-received::tavloTestBrowser", G_CALLBACK(on_control),
                   nullptr);

  gtk_main();
  return 0;
}
