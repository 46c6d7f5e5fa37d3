// Answers the page's speech requests (voices, speak, cancel) from the native engine without
// blocking the UI thread: the reply is sent when the worker is done.
#pragma once

#include <webkit2/webkit2.h>
#include <nlohmann/json.hpp>

namespace tavlo::gtk {

void answer_speech(WebKitScriptMessageReply* reply, JSCValue* message, const nlohmann::ordered_json& request);

}  // namespace tavlo::gtk
