// The size of an app window: its size hints and the size it is asked to take.
#pragma once

#include <utility>

#include "platform/gtk/app_window.hpp"

namespace tavlo::gtk {

/**
 * The size a framed window may ask for on its monitor: never more than the work area can show
 * with the frame. Frameless windows keep the size asked for.
 */
std::pair<int, int> fit_on_monitor(AppWindow& w, int width, int height);

/** Minimum size when resizable; otherwise min = max = the size asked for. */
void apply_size_hints(AppWindow& w);

/**
 * Resizes to w.width × w.height and holds that size for about three seconds against stale
 * answers of the window manager, with one timer per window: a later request replaces it, the
 * window's end removes it, and a resize by the teacher's own hand ends it at once.
 */
void resize_and_hold(AppWindow& w);

/** Watches the window for resizes by hand; once, when the window is created. */
void watch_hand_resizes(AppWindow& w);

}  // namespace tavlo::gtk
