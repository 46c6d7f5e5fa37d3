/*
 * Pins the rounding from logical to physical pixels and the corner position computed from it. The
 * rounding table comes first, because the placement rows rely on the same scaled width and margin.
 * The placements then cover scaled, offset and partly covered monitors.
 */
#include "app/mini_layout.hpp"

#include <gtest/gtest.h>

namespace tavlo {
namespace {

struct RoundCase {
  int logical;
  double scale;
  int physical;
};

class ToPhysicalTest : public ::testing::TestWithParam<RoundCase> {};

TEST_P(ToPhysicalTest, RoundsHalvesAwayFromZero) {
  const RoundCase& c = GetParam();
  EXPECT_EQ(to_physical(c.logical, c.scale), c.physical) << c.logical << " x " << c.scale;
}

INSTANTIATE_TEST_SUITE_P(Cases, ToPhysicalTest,
                         ::testing::Values(RoundCase{352, 1.0, 352}, RoundCase{352, 1.5, 528}, RoundCase{24, 1.5, 36},
                                           RoundCase{1, 0.5, 1},  // not to even
                                           RoundCase{5, 0.5, 3}, RoundCase{-5, 0.5, -3},
                                           RoundCase{24, 1.0625, 26},  // 25.5
                                           RoundCase{24, 1.25, 30}, RoundCase{352, 1.75, 616}));

struct PlacementCase {
  const char* name;
  Rect work_area;
  double scale;
  MiniPlacement expected;
};

class MiniPlacementTest : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(MiniPlacementTest, SitsInTheTopRightCornerOfTheWorkArea) {
  const PlacementCase& c = GetParam();
  const MiniPlacement got = mini_placement({c.work_area, c.work_area, c.scale});
  EXPECT_EQ(got.width, c.expected.width);
  EXPECT_EQ(got.margin, c.expected.margin);
  EXPECT_EQ(got.x, c.expected.x);
  EXPECT_EQ(got.y, c.expected.y);
}

// The x is the work area's right edge minus width and margin. At 1.5 that is 2560 - 528 - 36 =
// 1996; on the monitor left of the primary it is 0 - 352 - 24 = -376, so negative positions are
// valid.
INSTANTIATE_TEST_SUITE_P(
    Cases, MiniPlacementTest,
    ::testing::Values(PlacementCase{"FullHdAt100", {0, 0, 1920, 1040}, 1.0, {352, 24, 1544, 24}},
                      PlacementCase{"QhdAt150", {0, 0, 2560, 1400}, 1.5, {528, 36, 1996, 36}},
                      PlacementCase{"SecondMonitorToTheRight", {1920, 0, 1920, 1040}, 1.0, {352, 24, 3464, 24}},
                      PlacementCase{"MonitorLeftOfPrimary", {-1280, 0, 1280, 984}, 1.0, {352, 24, -376, 24}},
                      PlacementCase{"TopPanelShiftsTheArea", {0, 27, 1280, 997}, 1.0, {352, 24, 904, 51}},
                      PlacementCase{"HalfPixelMarginRoundsUp", {0, 0, 1920, 1040}, 1.0625, {374, 26, 1520, 26}}),
    [](const auto& info) { return std::string(info.param.name); });

// Only the work area places the capsule: a docked bar on the right must push it inwards.
TEST(MiniPlacement, UsesTheWorkAreaNotTheWholeMonitor) {
  // The work area ends 64 pixels before the monitor does, so x is 1480; the whole width would give
  // 1544.
  const Monitor m{{0, 0, 1920, 1080}, {0, 0, 1856, 1080}, 1.0};
  EXPECT_EQ(mini_placement(m).x, 1856 - 352 - 24);
}

}  // namespace
}  // namespace tavlo
