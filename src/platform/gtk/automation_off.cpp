// The shipped program: no WebDriver, views built as for a person.
#include "platform/gtk/automation.hpp"

namespace tavlo::gtk::automation {

bool steers_views() { return false; }

void allow(WebKitWebContext*, std::function<WebKitWebView*()>) {}

void note(const char*) {}

}  // namespace tavlo::gtk::automation
