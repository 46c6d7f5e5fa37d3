/*
 * Scales the capsule's logical width and margin, then measures back from the work area's right
 * edge.
 */
#include "app/mini_layout.hpp"

#include <cmath>

namespace tavlo {

int to_physical(int logical, double scale) {
  return static_cast<int>(std::lround(logical * scale));  // lround: halves away from zero
}

MiniPlacement mini_placement(const Monitor& monitor) {
  const Rect& area = monitor.work_area;
  const int w = to_physical(kMiniWidth, monitor.scale);
  const int m = to_physical(kMiniMargin, monitor.scale);
  // With x 0, width 1920 and scale 1.5: w is 528, m is 36 and the left edge lands at 1356.
  return {w, m, area.x + area.width - w - m, area.y + m};
}

}  // namespace tavlo
