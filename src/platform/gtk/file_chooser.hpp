// The dialog for the page's file inputs. WebKit's own builds its filter from the input's MIME
// types alone and so hides .tavloroster files, which no system knows; this one filters by name.
#pragma once

#include "platform/gtk/app_window.hpp"

namespace tavlo::gtk {

void present_own_file_chooser(AppWindow& window);

}  // namespace tavlo::gtk
