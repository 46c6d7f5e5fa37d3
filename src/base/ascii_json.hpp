// JSON text with every non-ASCII character escaped, for text that travels inside a script or
// as a message to a page: U+2028, quotes and "</script>" stay data. Invalid UTF-8 in a native
// string becomes U+FFFD rather than an exception.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace tavlo {

inline std::string ascii_json(const nlohmann::ordered_json& value) {
  return value.dump(-1, ' ', true, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace tavlo
