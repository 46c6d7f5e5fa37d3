// Start-up of the GTK shell: display, web context, main window, event loop.
#pragma once

#include <string>

#include "base/result.hpp"

namespace tavlo::gtk {

/** Runs the program until its main window is gone; the failure's description otherwise. */
Result<> run_shell();

}  // namespace tavlo::gtk
