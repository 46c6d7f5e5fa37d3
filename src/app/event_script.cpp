/*
 * Encodes event and payload as JSON text, then encodes that text as a string literal, so a
 * listener must parse the detail.
 */
#include "app/event_script.hpp"

#include "base/ascii_json.hpp"

namespace tavlo {
namespace {

using json = nlohmann::ordered_json;

}  // namespace

std::string event_script(const std::string& event, const json& payload) {
  const std::string message = ascii_json(json{{"event", event}, {"payload", payload}});
  return "document.dispatchEvent(new CustomEvent('tavlo-shell:event', { detail: " + ascii_json(json(message)) + " }));";
}

}  // namespace tavlo
