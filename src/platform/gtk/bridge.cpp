/*
 * Carries JSON between a window's page and the native side, in both directions. A page message
 * arrives in on_message, which checks the page's origin, parses the text and sends it by its type
 * to the window drag, the speech code or the window's command handler. Each of those branches gets
 * one reply, and those built here are JSON text with an "ok" flag. Events go the other way, as a
 * script evaluated in the bridge's own world. The AppWindow is the signal's user data, so
 * detach_bridge has to run while the record is still alive.
 */
#include "platform/gtk/bridge.hpp"

#include "app/commands.hpp"
#include "app/config.hpp"
#include "app/event_script.hpp"
#include "app/page_json.hpp"
#include "base/ascii_json.hpp"
#include "platform/gtk/page_scripts.hpp"
#include "platform/gtk/speech_bridge.hpp"
#include "platform/gtk/window_drag.hpp"

namespace tavlo::gtk {
namespace {

using json = nlohmann::ordered_json;

// A failure is also sent as an ordinary string, {"ok":false,"error":...}, so the script's promise
// resolves and the script reads the flag to tell the two apart.
std::string reply_text(const CommandResult& outcome) {
  return ascii_json(outcome ? json{{"ok", true}, {"value", *outcome}}
                            : json{{"ok", false}, {"error", outcome.error()}});
}

void reply_with(WebKitScriptMessageReply* reply, JSCValue* message, const std::string& text) {
  g_autoptr(JSCValue) value = jsc_value_new_string(jsc_value_get_context(message), text.c_str());
  webkit_script_message_reply_return_value(reply, value);
}

gboolean on_message(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply, gpointer data) {
  auto& window = *static_cast<AppWindow*>(data);
  const char* uri = webkit_web_view_get_uri(window.view);
  // Tested on every message, since the view may have navigated since the last one; a view with no
  // address yet is refused too.
  if (!uri || !config::is_on_origin(uri)) {
    reply_with(reply, message, reply_text(Error{"the page is not on the shell's origin"}));
    return TRUE;
  }
  // Both parts start as discarded, so a message that is not a string leaves the type empty and
  // ends in the malformed reply.
  PageMessage parsed{json(json::value_t::discarded), json(json::value_t::discarded)};
  if (jsc_value_is_string(message)) {
    // As bytes: an argument sent as it is may hold a NUL character.
    g_autoptr(GBytes) bytes = jsc_value_to_string_as_bytes(message);
    gsize size = 0;
    const auto* data = static_cast<const char*>(g_bytes_get_data(bytes, &size));
    parsed = parse_page_message(std::string_view(data ? data : "", size));
  }
  json& request = parsed.head;
  const json& args = parsed.args;
  // The is_object test comes first because value() throws on anything but an object.
  const std::string type =
      request.is_object() && request.value("type", json()).is_string() ? request["type"].get<std::string>() : "";
  if (type == "drag") {
    begin_window_drag(window);
    // Indexing a missing "request" inserts a null, which is not an object, so such a message falls
    // through to the malformed reply.
    reply_with(reply, message, reply_text(json()));
  } else if (type == "speech" && request["request"].is_object()) {
    answer_speech(reply, message, request["request"]);
  } else if (type == "invoke" && request.value("name", json()).is_string() && !args.is_discarded() && window.commands) {
    reply_with(reply, message, reply_text(window.commands->handle(request["name"].get<std::string>(), args)));
  } else {
    reply_with(reply, message, reply_text(Error{"malformed request to the shell"}));
  }
  return TRUE;
}

void add_script(WebKitUserContentManager* content, const char* source, const char* world) {
  const std::string origin_pattern = std::string(config::origin_prefix()) + "*";
  const gchar* allow[] = {origin_pattern.c_str(), nullptr};
  g_autoptr(WebKitUserScript) script =
      world ? webkit_user_script_new_for_world(source, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, world, allow, nullptr)
            : webkit_user_script_new(source, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                     WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allow, nullptr);
  webkit_user_content_manager_add_script(content, script);
}

}  // namespace

WebKitUserContentManager* create_bridge(AppWindow& window) {
  WebKitUserContentManager* content = webkit_user_content_manager_new();
  // Connected before the handler is registered, so no message can arrive without a receiver; the
  // signal's detail must equal the registered name.
  g_signal_connect(content, (std::string("script-message-with-reply-received::") + kBridgeHandler).c_str(),
                   G_CALLBACK(on_message), &window);
  webkit_user_content_manager_register_script_message_handler_with_reply(content, kBridgeHandler, kBridgeWorld);
  // The isolated script goes first so the bridge is listening before the page can call.
  add_script(content, kIsolatedWorldScript, kBridgeWorld);
  add_script(content, kMainWorldScript, nullptr);
  add_script(content, kSpeechScript, nullptr);
  return content;
}

void detach_bridge(AppWindow& window) {
  if (!window.content) return;
  // Matches on the record's address, the same user data create_bridge connected with.
  g_signal_handlers_disconnect_by_data(window.content, &window);
  webkit_user_content_manager_unregister_script_message_handler_in_world(window.content, kBridgeHandler, kBridgeWorld);
}

void emit_event(AppWindow& window, const std::string& event, const json& payload) {
  const std::string script = event_script(event, payload);
  webkit_web_view_evaluate_javascript(window.view, script.c_str(), static_cast<gssize>(script.size()), kBridgeWorld,
                                      nullptr, nullptr, nullptr, nullptr);
}

}  // namespace tavlo::gtk
