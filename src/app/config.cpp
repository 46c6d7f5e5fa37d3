/*
 * Builds page addresses from the configured origin and tests addresses against that same prefix.
 */
#include "app/config.hpp"

#include <string>

namespace tavlo::config {

std::string_view origin_prefix() {
  static const std::string prefix = std::string(kConfig.origin.scheme) + "://" + std::string(kConfig.origin.host) + "/";
  return prefix;
}

std::string page_uri(std::string_view page) { return std::string(origin_prefix()) + std::string(page); }

bool is_on_origin(std::string_view uri) { return uri.starts_with(origin_prefix()); }

bool is_app_navigation(std::string_view uri) {
  if (is_on_origin(uri)) return true;
  return uri.starts_with("blob:") && is_on_origin(uri.substr(5));
}

}  // namespace tavlo::config
