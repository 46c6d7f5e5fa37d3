// Keeps every app view on the shell's origin; web links go to the system browser.
#pragma once

#include <webkit2/webkit2.h>

namespace tavlo::gtk {

void guard_navigation(WebKitWebView* view);

}  // namespace tavlo::gtk
