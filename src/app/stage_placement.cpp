/*
 * Compares corner positions alone, so size and scale play no part, and returns a copy rather than
 * a reference into the list.
 */
#include "app/stage_placement.hpp"

namespace tavlo {

std::optional<Monitor> find_external_monitor(const std::optional<Monitor>& primary,
                                             const std::vector<Monitor>& monitors) {
  if (!primary) return std::nullopt;
  for (const Monitor& m : monitors) {
    if (m.geometry.x != primary->geometry.x || m.geometry.y != primary->geometry.y) return m;
  }
  return std::nullopt;
}

}  // namespace tavlo
