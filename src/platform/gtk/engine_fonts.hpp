// The engine's processes look fonts up through a narrowing fontconfig file
// (platform/fontconfig/engine_fonts.hpp), named in FONTCONFIG_FILE, which WebKit's processes
// inherit. The shell's own fontconfig keeps the system configuration; programs the shell opens
// get the teacher's own setting back.
#pragma once

#include <gio/gio.h>

namespace tavlo::gtk {

/** Before GTK starts (no other thread yet reads the environment). Leaves it alone on failure. */
void narrow_engine_font_lookups();

/** Opens `uri` in its default program, in the environment the teacher started Tavlo with. */
gboolean launch_default_for_uri(const char* uri, GError** error);

}  // namespace tavlo::gtk
