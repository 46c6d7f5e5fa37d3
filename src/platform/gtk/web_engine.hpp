// The one web context both windows share: persistent storage under the XDG folders,
// the shell's own origin, Chinese as the preferred language.
#pragma once

#include <webkit2/webkit2.h>

namespace tavlo::gtk {

/** Creates the context with its data manager and the tavlo: scheme; owned by the caller. */
WebKitWebContext* create_web_context();

/** Before GTK starts (no other thread yet reads the environment): the views paint on the CPU
 *  (create_view_settings), so GDK is asked not to probe the display's GL. The probe loads the
 *  GL driver and lists its configurations, a third of the shell's start before its window,
 *  and nothing of the shell draws with GL. A GDK_GL the teacher set is kept. */
void leave_display_gl_unprobed();

/** Settings shared by every app view (zoom locked, no developer tools). */
WebKitSettings* create_view_settings();

/** Website policies of every app view: pages may start sound without a gesture. */
WebKitWebsitePolicies* create_website_policies();

}  // namespace tavlo::gtk
