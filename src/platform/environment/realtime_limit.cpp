#include "platform/environment/realtime_limit.hpp"

#include <algorithm>
#include <optional>

namespace tavlo::environment {
namespace {

// The soft limit Tavlo started with, once the shell has set its own.
std::optional<rlim_t>& teachers_soft_limit() {
  static std::optional<rlim_t> limit;
  return limit;
}

bool set_soft_limit(rlim_t soft) {
  rlimit limits{};
  if (getrlimit(RLIMIT_RTTIME, &limits) != 0) return false;
  // WebKit's request through RealtimeKit may have lowered the hard limit since.
  limits.rlim_cur = limits.rlim_max == RLIM_INFINITY ? soft : std::min(soft, limits.rlim_max);
  return setrlimit(RLIMIT_RTTIME, &limits) == 0;
}

}  // namespace

bool bound_realtime_runs(rlim_t limit_us) {
  rlimit limits{};
  if (getrlimit(RLIMIT_RTTIME, &limits) != 0) return false;
  if (limits.rlim_cur != RLIM_INFINITY && limits.rlim_cur <= limit_us) return false;
  if (!teachers_soft_limit()) teachers_soft_limit() = limits.rlim_cur;
  return set_soft_limit(limit_us);
}

void with_teachers_realtime_limit(const std::function<void()>& launch) {
  rlimit shells{};
  const bool restore = teachers_soft_limit() && getrlimit(RLIMIT_RTTIME, &shells) == 0;
  if (restore) set_soft_limit(*teachers_soft_limit());
  launch();
  if (restore) set_soft_limit(shells.rlim_cur);
}

}  // namespace tavlo::environment
