#include "platform/gtk/speech_bridge.hpp"

#include <memory>
#include <string>

#include "base/ascii_json.hpp"
#include "speech/espeak_speech.hpp"

namespace tavlo::gtk {
namespace {

using json = nlohmann::ordered_json;

// A reply the worker has prepared, handed to the UI thread, the only one that may send it.
struct PendingReply {
  WebKitScriptMessageReply* reply;  // a reference of its own
  JSCContext* context;              // a reference of its own
  std::string text;
  ~PendingReply() {
    webkit_script_message_reply_unref(reply);
    g_object_unref(context);
  }
};

gboolean send_on_ui_thread(gpointer data) {
  std::unique_ptr<PendingReply> pending(static_cast<PendingReply*>(data));
  g_autoptr(JSCValue) value = jsc_value_new_string(pending->context, pending->text.c_str());
  webkit_script_message_reply_return_value(pending->reply, value);
  return G_SOURCE_REMOVE;
}

struct Answer {
  WebKitScriptMessageReply* reply;
  JSCContext* context;
  void operator()(const json& body) const {
    g_idle_add(send_on_ui_thread, new PendingReply{reply, context, ascii_json(body)});
  }
};

Answer keep(WebKitScriptMessageReply* reply, JSCValue* message) {
  return {webkit_script_message_reply_ref(reply), JSC_CONTEXT(g_object_ref(jsc_value_get_context(message)))};
}

json speech_json(const speech::Speech& speech) {
  if (!speech.ok) return {{"ok", false}, {"error", speech.error}};
  // Little-endian 16-bit samples, as the page's decoder reads them.
  std::string bytes;
  bytes.reserve(speech.samples.size() * 2);
  for (int16_t s : speech.samples) {
    bytes.push_back(static_cast<char>(s & 0xff));
    bytes.push_back(static_cast<char>((s >> 8) & 0xff));
  }
  g_autofree gchar* encoded = g_base64_encode(reinterpret_cast<const guchar*>(bytes.data()), bytes.size());
  return {{"ok", true}, {"sampleRate", speech.sample_rate}, {"samples", encoded}};
}

double number_or(const json& value, double fallback) { return value.is_number() ? value.get<double>() : fallback; }
std::string text_or_empty(const json& value) { return value.is_string() ? value.get<std::string>() : ""; }

}  // namespace

void answer_speech(WebKitScriptMessageReply* reply, JSCValue* message, const json& request) {
  const std::string type = text_or_empty(request.value("type", json()));
  speech::Engine& engine = speech::shared_engine();
  Answer answer = keep(reply, message);
  if (type == "voices") {
    engine.voices([answer](std::vector<speech::Voice> voices) {
      json list = json::array();
      for (const auto& v : voices)
        list.push_back({{"uri", v.uri}, {"name", v.name}, {"lang", v.lang}, {"default", v.is_default}});
      answer({{"voices", list}});
    });
  } else if (type == "speak") {
    speech::Request wanted{.text = text_or_empty(request.value("text", json())),
                           .voice_uri = text_or_empty(request.value("voice", json())),
                           .lang = text_or_empty(request.value("lang", json())),
                           .rate = number_or(request.value("rate", json()), 1.0),
                           .pitch = number_or(request.value("pitch", json()), 1.0)};
    engine.speak(std::move(wanted), [answer](speech::Speech speech) { answer(speech_json(speech)); });
  } else {
    if (type == "cancel") engine.cancel();
    answer({{"ok", true}});
  }
}

}  // namespace tavlo::gtk
