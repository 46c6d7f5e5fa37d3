// The program icon of every window, decoded from the small icons compiled into the shell.
#pragma once

namespace tavlo::gtk {

/**
 * Decodes and scales the icon on a worker thread and sets it as the default icon list when
 * done: GTK gives it to the windows already shown too, so the start does not wait for it.
 */
void install_window_icon();

}  // namespace tavlo::gtk
