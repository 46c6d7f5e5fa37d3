// The script that hands a shell event to a page's listeners. The payload is page data (names,
// class titles) and may hold anything a string can, so it travels as JSON text inside a
// JSON string literal with every non-ASCII character escaped: U+2028, quotes, backslashes and
// "</script>" stay data, never script.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace tavlo {

/** Script dispatching 'tavlo-shell:event' with the detail text {"event":..,"payload":..}. */
std::string event_script(const std::string& event, const nlohmann::ordered_json& payload);

}  // namespace tavlo
