// System moves of a window started from the page's drag regions.
#pragma once

#include "platform/gtk/app_window.hpp"

namespace tavlo::gtk {

/** Keeps the view's button presses: inside a script message there is no current event. */
void track_button_presses(AppWindow& window);

/** Starts a move with the last press, if that button is still held down. */
void begin_window_drag(AppWindow& window);

}  // namespace tavlo::gtk
