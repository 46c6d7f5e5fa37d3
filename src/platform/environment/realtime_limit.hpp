// How long a real-time thread of the shell or of the engine's processes (they inherit the limit)
// may run without blocking. WebKit makes some of its threads real-time where it may (as root, with
// a real-time priority limit, or through RealtimeKit). On two cores such threads spinning on an
// allocator lock that an ordinary thread holds starve that thread: the window and the page stood
// still for a second or more in one start of ten. Past the limit the kernel signals the process,
// and WebKit's handler turns its threads back into ordinary ones.
#pragma once

#include <sys/resource.h>

#include <functional>

namespace tavlo::environment {

/** The soft RLIMIT_RTTIME becomes `limit_us` (microseconds) unless it is lower already; the hard
 *  limit stays. Whether the limit was lowered. */
bool bound_realtime_runs(rlim_t limit_us);

/** Runs `launch` under the teacher's own soft limit, so that a program the shell opens inherits
 *  that instead of the shell's; the shell's is back afterwards. */
void with_teachers_realtime_limit(const std::function<void()>& launch);

}  // namespace tavlo::environment
