// Whether a WebDriver may steer the shell. The shipped program links automation_off.cpp (never);
// the test-only build tavlo_automation links its own implementation, which lets WebKitWebDriver
// drive the real windows. Nothing else in the shell knows which of the two it is.
#pragma once

#include <webkit2/webkit2.h>

#include <functional>

namespace tavlo::gtk::automation {

/** Construct-time flag of every app view: WebDriver sees only views built with it. */
bool steers_views();

/**
 * Lets a WebDriver session into `context`; a session's request for a window is answered with
 * `main_view()` (the shell has no other windows to give). Called once, before the main loop.
 */
void allow(WebKitWebContext* context, std::function<WebKitWebView*()> main_view);

/**
 * Tells the tests something the shell did that neither the window system nor the page shows
 * (for instance that it stopped holding a window's size). The shipped program says nothing.
 */
void note(const char* event);

}  // namespace tavlo::gtk::automation
