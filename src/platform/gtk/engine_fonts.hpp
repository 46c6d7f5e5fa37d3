// The engine's processes look fonts up through a narrowing fontconfig file
// (platform/fontconfig/engine_fonts.hpp), named in FONTCONFIG_FILE, which WebKit's processes
// inherit. The shell's own fontconfig keeps the system configuration; programs the shell opens
// get the teacher's own setting back (platform/environment/shell_environment.hpp).
#pragma once

namespace tavlo::gtk {

/** Before GTK starts (no other thread yet reads the environment). Leaves it alone on failure. */
void narrow_engine_font_lookups();

}  // namespace tavlo::gtk
