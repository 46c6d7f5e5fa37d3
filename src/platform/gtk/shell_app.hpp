// Start-up of the GTK shell: display, web context, main window, event loop.
#pragma once

#include <string>

#include "platform/window_system.hpp"

namespace tavlo::gtk {

/** Runs the program until its main window is gone; the failure's description otherwise. */
Status run_shell();

}  // namespace tavlo::gtk
