// F11 and a double-click toggle a window's fullscreen on the monitor it is on, the way a
// teacher expects of a projector window; the page hears each change as "stage-fullscreen".
#pragma once

#include "platform/gtk/app_window.hpp"

namespace tavlo::gtk {

/** Connects the keys and the state reports; the handlers die with the window's widgets. */
void add_fullscreen_keys(AppWindow& window);

}  // namespace tavlo::gtk
