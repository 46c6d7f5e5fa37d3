// The application that claims Tavlo's id on the session bus, through which a second start hands
// over to the first copy.
#pragma once

#include <gio/gio.h>

#include <string>

namespace tavlo::gtk {

/** A new, unregistered application for `id`; GDK must be initialised before it registers. */
GApplication* new_handover_app(const std::string& id);

}  // namespace tavlo::gtk
