// JSON text from a page, as the bridge receives it. JSON.stringify writes a lone UTF-16
// surrogate (half of an emoji cut off, a name pasted from a broken file) as a \uD8xx escape
// that strict parsers refuse, which would turn a whole stage relay or speech request into
// "malformed". Such escapes become U+FFFD, as a browser shows them; pairs stay as they are.
#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace tavlo {

/** The text with every \u escape of an unpaired surrogate replaced by \ufffd. */
std::string replace_lone_surrogates(std::string_view json_text);

/** The parsed value, or a discarded value when the text is not JSON. */
nlohmann::ordered_json parse_page_json(std::string_view json_text);

/**
 * A message of the page bridge: its head, and the arguments an invoke carries after the first
 * line break, read apart so that nothing written in them can reach the head. Where the head
 * names a key as "asIs", the arguments' JSON ends at the next line break and all that follows
 * is that argument's text, taken as it stands. Each is a discarded value when it is missing or
 * not JSON (or, with "asIs", not an object).
 */
struct PageMessage {
  nlohmann::ordered_json head;
  nlohmann::ordered_json args;
};
PageMessage parse_page_message(std::string_view text);

}  // namespace tavlo
