// Which monitor the stage window goes to when it is opened.
#pragma once

#include <optional>
#include <vector>

#include "platform/window_system.hpp"

namespace tavlo {

/**
 * The classroom's external monitor: the first one, in the system's order, whose top-left
 * corner differs from the primary monitor's. A monitor sharing the primary's corner is a
 * mirror of it and never counts; without a primary monitor nothing counts as external.
 */
std::optional<Monitor> find_external_monitor(const std::optional<Monitor>& primary,
                                             const std::vector<Monitor>& monitors);

}  // namespace tavlo
