// The page's alert() and confirm() as dialogs of their Tavlo window: titled "Tavlo", in
// Chinese (确定, and 取消 for a confirmation), modal to the window. WebKit's own would be
// titled "JavaScript - <address>" with English buttons.
#pragma once

#include <webkit2/webkit2.h>

namespace tavlo::gtk {

void present_script_dialogs(WebKitWebView* view);

}  // namespace tavlo::gtk
