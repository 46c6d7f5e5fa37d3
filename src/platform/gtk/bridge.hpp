// The command bridge and event delivery between a window's page and the native commands.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "platform/gtk/app_window.hpp"

namespace tavlo::gtk {

/** A user-content manager with the page interface and the message handler bound to the window. */
WebKitUserContentManager* create_bridge(AppWindow& window);

/** Stops the handler before the window goes: late messages must not reach a freed window. */
void detach_bridge(AppWindow& window);

/** Delivers { event, payload } to the listeners of the window's page. */
void emit_event(AppWindow& window, const std::string& event, const nlohmann::ordered_json& payload);

}  // namespace tavlo::gtk
