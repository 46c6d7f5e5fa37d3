// Serves the embedded files on tavlo://tavlo.localhost/ and nothing else.
#pragma once

#include <webkit2/webkit2.h>

namespace tavlo::gtk {

/** Registers the tavlo: scheme on the context: secure and CORS-enabled, never "local". */
void register_app_scheme(WebKitWebContext* context);

}  // namespace tavlo::gtk
