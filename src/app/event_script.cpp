#include "app/event_script.hpp"

namespace tavlo {
namespace {

using json = nlohmann::ordered_json;

std::string ascii_json(const json& value) { return value.dump(-1, ' ', true, json::error_handler_t::replace); }

}  // namespace

std::string event_script(const std::string& event, const json& payload) {
  const std::string message = ascii_json(json{{"event", event}, {"payload", payload}});
  return "document.dispatchEvent(new CustomEvent('tavlo-shell:event', { detail: " + ascii_json(json(message)) + " }));";
}

}  // namespace tavlo
