// Variables the shell sets for itself and the engine's processes it starts (they inherit its
// environment), and what the teacher had in them: programs the shell opens (the browser, the
// file manager) get the teacher's own environment back. GLib only, so it is unit-tested.
#pragma once

#include <gio/gio.h>

namespace tavlo::environment {

/** Sets `name` to `value`, remembering the teacher's value. Before GTK starts: no other thread
 *  reads the environment yet. */
void set_for_shell(const char* name, const char* value);

/** As set_for_shell, but where the teacher has set `name` their value stays. Whether it set it. */
bool set_for_shell_unless_present(const char* name, const char* value);

/** The teacher's own value (or none) of every variable the shell set, in a program's launch context. */
void give_teachers_back(GAppLaunchContext* context);

/** Opens `uri` in its default program, in the environment the teacher started Tavlo with. */
gboolean launch_default_for_uri(const char* uri, GError** error);

}  // namespace tavlo::environment
