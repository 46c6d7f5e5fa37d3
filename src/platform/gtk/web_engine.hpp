// The one web context both windows share: persistent storage under the XDG folders,
// the shell's own origin, Chinese as the preferred language.
#pragma once

#include <webkit2/webkit2.h>

namespace tavlo::gtk {

/** Creates the context with its data manager and the tavlo: scheme; owned by the caller. */
WebKitWebContext* create_web_context();

/** Settings shared by every app view (zoom locked, no developer tools). */
WebKitSettings* create_view_settings();

/** Website policies of every app view: pages may start sound without a gesture. */
WebKitWebsitePolicies* create_website_policies();

}  // namespace tavlo::gtk
