// What every test build of this repo does for WebKitWebDriver: it allows automation in its web
// context, names itself (a session's browserName must match the name) and answers each request
// for a window with `give_view`, which returns a view built with is-controlled-by-automation.
#pragma once

#include <webkit2/webkit2.h>

#include <functional>

namespace tavlo::testing {

void accept_automation(WebKitWebContext* context, const char* browser_name, std::function<WebKitWebView*()> give_view);

}  // namespace tavlo::testing
