/*
 * Checks from a table of cases which monitor find_external_monitor picks. The expected answer is
 * the first listed monitor whose top-left corner differs from the primary's in x or y, and none
 * when no monitor qualifies or the primary is unknown. Each row runs as a separate test through
 * the same comparison.
 */
#include "app/stage_placement.hpp"

#include <gtest/gtest.h>

#include "fake_window_system.hpp"

namespace tavlo {
namespace {

using testing::monitor_at;

const Monitor kPrimary = monitor_at(0, 0, 1920, 1080);

struct PlacementCase {
  // Becomes the test's name suffix, so it must be unique and hold only letters, digits and
  // underscores.
  const char* name;
  std::optional<Monitor> primary;
  std::vector<Monitor> monitors;
  std::optional<Monitor> expected;
};

class ExternalMonitorTest : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(ExternalMonitorTest, PicksTheFirstMonitorAwayFromThePrimaryCorner) {
  const PlacementCase& c = GetParam();
  EXPECT_EQ(find_external_monitor(c.primary, c.monitors), c.expected);
}

const Monitor kRight = monitor_at(1920, 0, 1920, 1080);
// Left of the primary means a negative x: it spans -1280 to 0 and touches the primary's left edge.
const Monitor kLeft = monitor_at(-1280, 0, 1280, 1024);
const Monitor kAbove = monitor_at(0, -1080, 1920, 1080);
const Monitor kMirror = monitor_at(0, 0, 1280, 720);         // same corner, other size
const Monitor kBelowOnly = monitor_at(0, 1080, 1920, 1080);  // same x, other y

// In MirrorSkippedForTheNext, kMirror and kPrimary both sit at (0, 0), so kAbove at (0, -1080) is
// the first that differs. In PrimaryNotAtOrigin the primary's corner is (1920, 0), which makes the
// monitor at the origin the external one: corners are compared with the primary's, not with zero.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExternalMonitorTest,
    ::testing::Values(PlacementCase{"OneMonitor", kPrimary, {kPrimary}, std::nullopt},
                      PlacementCase{"EmptyList", kPrimary, {}, std::nullopt},
                      PlacementCase{"NoPrimary", std::nullopt, {kPrimary, kRight}, std::nullopt},
                      PlacementCase{"SecondToTheRight", kPrimary, {kPrimary, kRight}, kRight},
                      PlacementCase{"SecondListedFirst", kPrimary, {kRight, kPrimary}, kRight},
                      PlacementCase{"NegativeX", kPrimary, {kPrimary, kLeft}, kLeft},
                      PlacementCase{"NegativeY", kPrimary, {kPrimary, kAbove}, kAbove},
                      PlacementCase{"DiffersInYOnly", kPrimary, {kPrimary, kBelowOnly}, kBelowOnly},
                      PlacementCase{"ThreeMonitorsTakesFirstInOrder", kPrimary, {kPrimary, kLeft, kRight}, kLeft},
                      PlacementCase{"ThreeMonitorsOtherOrder", kPrimary, {kRight, kPrimary, kLeft}, kRight},
                      PlacementCase{"MirrorIsNeverExternal", kPrimary, {kPrimary, kMirror}, std::nullopt},
                      PlacementCase{"MirrorSkippedForTheNext", kPrimary, {kMirror, kPrimary, kAbove}, kAbove},
                      PlacementCase{"PrimaryNotAtOrigin", kRight, {kPrimary, kRight}, kPrimary}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tavlo
