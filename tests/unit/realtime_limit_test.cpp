/*
 * Exercises the process's own RLIMIT_RTTIME, which counts microseconds, so the tests change real
 * process state and the fixture restores it after each one.
 */
#include "platform/environment/realtime_limit.hpp"

#include <gtest/gtest.h>

namespace {

using namespace tavlo::environment;

rlimit current() {
  rlimit limits{};
  EXPECT_EQ(getrlimit(RLIMIT_RTTIME, &limits), 0);
  return limits;
}

// Each case starts from its own soft limit and puts the process's limits back afterwards.
class RealtimeLimit : public testing::Test {
 protected:
  void SetUp() override { saved_ = current(); }
  void TearDown() override { setrlimit(RLIMIT_RTTIME, &saved_); }
  // Changes only the soft limit. Raising it again between cases works as long as the hard limit
  // allows it, so the RLIM_INFINITY cases need an unlimited hard limit.
  static void start_with(rlim_t soft) {
    rlimit limits = current();
    limits.rlim_cur = soft;
    ASSERT_EQ(setrlimit(RLIMIT_RTTIME, &limits), 0);
  }

 private:
  rlimit saved_{};
};

TEST_F(RealtimeLimit, LowersOnlyALimitAboveItsOwnAndKeepsTheHardOne) {
  struct Case {
    rlim_t teachers;
    bool lowered;
    rlim_t after;
  };
  // A limit equal to the bound counts as not lowered, and 5'000 must stay rather than be raised to
  // 20'000.
  const Case cases[] = {
      {RLIM_INFINITY, true, 20'000},
      {200'000, true, 20'000},
      {20'000, false, 20'000},
      {5'000, false, 5'000},
  };
  const rlim_t hard = current().rlim_max;
  for (const Case& c : cases) {
    start_with(c.teachers);
    EXPECT_EQ(bound_realtime_runs(20'000), c.lowered) << c.teachers;
    EXPECT_EQ(current().rlim_cur, c.after) << c.teachers;
    EXPECT_EQ(current().rlim_max, hard) << c.teachers;
  }
}

TEST_F(RealtimeLimit, AProgramTheShellOpensGetsTheTeachersLimitAndTheShellKeepsItsOwn) {
  start_with(RLIM_INFINITY);
  bound_realtime_runs(20'000);
  rlim_t during = 0;
  // Reads the limit inside the callback, the only time it is lifted; the last check shows the
  // bound is back afterwards.
  with_teachers_realtime_limit([&] { during = current().rlim_cur; });
  EXPECT_EQ(during, RLIM_INFINITY);
  EXPECT_EQ(current().rlim_cur, 20'000u);
}

}  // namespace
