// The program icon of every window, decoded from the embedded icon.png.
#pragma once

namespace tavlo::gtk {

/** Sets the default icon list once, before the first window maps. */
void install_window_icon();

}  // namespace tavlo::gtk
