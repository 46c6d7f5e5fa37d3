/*
 * Repairs and parses JSON text that comes from a page. parse_page_json first passes the raw text
 * through replace_lone_surrogates, and a failed parse comes back as a discarded value instead of
 * an exception. parse_page_message cuts at the line breaks before parsing anything, so head and
 * arguments are parsed apart and the "asIs" text skips JSON parsing altogether.
 */
#include "app/page_json.hpp"

#include <optional>

namespace tavlo {
namespace {

// The UTF-16 unit of a \uXXXX escape starting at text[at] (the backslash), if it is one.
std::optional<unsigned> escaped_unit(std::string_view text, std::size_t at) {
  // The length test comes first, so the reads after it stay inside the text even when the caller
  // asks for a position at its very end.
  if (at + 6 > text.size() || text[at] != '\\' || (text[at + 1] != 'u' && text[at + 1] != 'U')) return std::nullopt;
  unsigned unit = 0;
  for (std::size_t i = at + 2; i < at + 6; ++i) {
    const char c = text[i];
    const int digit = c >= '0' && c <= '9'   ? c - '0'
                      : c >= 'a' && c <= 'f' ? c - 'a' + 10
                      : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                             : -1;
    if (digit < 0) return std::nullopt;
    unit = unit * 16 + static_cast<unsigned>(digit);
  }
  return unit;
}

bool is_high(unsigned unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool is_low(unsigned unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

}  // namespace

std::string replace_lone_surrogates(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] != '\\' || i + 1 >= text.size()) {
      out.push_back(text[i++]);
      continue;
    }
    const auto unit = escaped_unit(text, i);
    if (!unit || (!is_high(*unit) && !is_low(*unit))) {
      out.append(text.substr(i, 2));  // any other escape, "\\" included, passes whole
      i += 2;
      continue;
    }
    const auto next = is_high(*unit) ? escaped_unit(text, i + 6) : std::nullopt;
    if (next && is_low(*next)) {
      out.append(text.substr(i, 12));
      i += 12;
    } else {
      out.append("\\ufffd");
      i += 6;
    }
  }
  return out;
}

nlohmann::ordered_json parse_page_json(std::string_view json_text) {
  return nlohmann::ordered_json::parse(replace_lone_surrogates(json_text), nullptr, false);
}

PageMessage parse_page_message(std::string_view text) {
  using json = nlohmann::ordered_json;
  const std::size_t cut = text.find('\n');
  PageMessage message{parse_page_json(text.substr(0, cut)), json(json::value_t::discarded)};
  if (cut == std::string_view::npos) return message;
  const std::string_view rest = text.substr(cut + 1);
  const auto as_is = message.head.is_object() ? message.head.find("asIs") : message.head.end();
  if (!message.head.is_object() || as_is == message.head.end()) {
    message.args = parse_page_json(rest);
    return message;
  }
  const std::size_t end = rest.find('\n');
  if (!as_is->is_string() || end == std::string_view::npos) return message;
  json args = parse_page_json(rest.substr(0, end));
  if (!args.is_object()) return message;
  // Set after parsing, so it replaces any value the arguments hold under the same key. Further
  // line breaks stay in the text.
  args[as_is->get<std::string>()] = std::string(rest.substr(end + 1));
  message.args = std::move(args);
  return message;
}

}  // namespace tavlo
