// The test-only build tavlo_automation: the shell exactly as shipped, with its views open to
// WebKitWebDriver. A session asking for a window gets the main view, so WebDriver drives the
// windows a teacher sees (the stage window shows up as a second window handle once it opens).
#include "platform/gtk/automation.hpp"

#include <cstdio>

#include "../webkit/automation_session.hpp"

namespace tavlo::gtk::automation {

bool steers_views() { return true; }

void allow(WebKitWebContext* context, std::function<WebKitWebView*()> main_view) {
  testing::accept_automation(context, "tavlo-automation", std::move(main_view));
}

// On stderr, which the tests read; one line each.
void note(const char* event) { std::fprintf(stderr, "tavlo-automation: %s\n", event); }

}  // namespace tavlo::gtk::automation
