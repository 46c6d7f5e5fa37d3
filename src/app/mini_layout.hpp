// Where the mini capsule sits: the top-right corner of its monitor's work area.
#pragma once

#include "platform/window_system.hpp"

namespace tavlo {

inline constexpr int kMiniWidth = 352;  // logical pixels
inline constexpr int kMiniHeight = 60;
inline constexpr int kMiniMinWidth = 320;
inline constexpr int kMiniMinHeight = 56;
inline constexpr int kMiniMargin = 24;  // from the work area's top and right edges

struct MiniPlacement {
  int width;   // W, physical pixels
  int margin;  // M, physical pixels
  int x, y;    // physical position of the window's top-left corner
};

/** Logical pixels to physical at scale s, halves rounded away from zero. */
int to_physical(int logical, double scale);

/** The capsule's placement on a monitor (work area in physical pixels, scale factor s). */
MiniPlacement mini_placement(const Monitor& monitor);

}  // namespace tavlo
