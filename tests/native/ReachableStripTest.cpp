#include "core/ReachableStrip.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

using core::Rect;
using core::Shift;

const Rect kScreen{0, 0, 1024, 768};
// A strip of 362 x 19 whose top-left corner is at (x, y).
Rect Strip(int x, int y) { return {x, y, x + 362, y + 19}; }

TEST(ReachableStrip, OneMonitor) {
  const struct {
    const char* what;
    Rect strip;
    Shift shift;
  } cases[] = {
      {"on the screen: stays exactly", Strip(40, 50), {0, 0}},
      {"touching every edge from inside", Rect{0, 0, 1024, 19}, {0, 0}},
      {"one row left at the top", Strip(-100, -18), {100, 18}},
      {"wholly above the screen", Strip(300, -500), {0, 500}},
      {"off the left side", Strip(-200, 100), {200, 0}},
      {"off the right side", Strip(900, 300), {-238, 0}},
      {"below the bottom", Strip(100, 760), {0, -11}},
      {"far out past a corner", Strip(5000, 9000), {-4338, -8251}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(core::ShiftIntoWorkAreas(c.strip, {kScreen}), c.shift);
  }
}

TEST(ReachableStrip, SeveralMonitors) {
  // Two monitors side by side, the right one shorter; a third far away above them.
  const std::vector<Rect> areas{{0, 0, 1024, 768}, {1024, 0, 2304, 600}, {0, -2000, 800, -1400}};
  // Across the seam between the two: every pixel is on one or the other, so it stays.
  EXPECT_EQ(core::ShiftIntoWorkAreas(Strip(900, 100), areas), (Shift{0, 0}));
  // Across the seam below the shorter one: the nearer way in is up, not sideways.
  EXPECT_EQ(core::ShiftIntoWorkAreas(Strip(900, 590), areas), (Shift{0, -9}));
  // Past the right monitor's right edge: into that monitor.
  EXPECT_EQ(core::ShiftIntoWorkAreas(Strip(2000, 50), areas), (Shift{-58, 0}));
  // Between the far monitor and the others: whichever is nearer.
  EXPECT_EQ(core::ShiftIntoWorkAreas(Strip(10, -1300), areas), (Shift{0, -119}));
  EXPECT_EQ(core::ShiftIntoWorkAreas(Strip(10, -100), areas), (Shift{0, 100}));
}

TEST(ReachableStrip, LimitsAndOddCases) {
  // Wider than the work area: aligned with its left edge.
  EXPECT_EQ(core::ShiftIntoWorkAreas(Rect{-50, 10, 1100, 29}, {kScreen}), (Shift{50, 0}));
  // Stored corners at the ends of the coordinate range move without overflow.
  EXPECT_EQ(core::ShiftIntoWorkAreas(Rect{INT_MAX - 362, INT_MAX - 19, INT_MAX, INT_MAX}, {kScreen}),
            (Shift{1024LL - INT_MAX, 768LL - INT_MAX}));
  EXPECT_EQ(core::ShiftIntoWorkAreas(Rect{INT_MIN, INT_MIN, INT_MIN + 362, INT_MIN + 19}, {kScreen}),
            (Shift{-static_cast<long long>(INT_MIN), -static_cast<long long>(INT_MIN)}));
  // Nothing to move into, or nothing to move: no move.
  EXPECT_EQ(core::ShiftIntoWorkAreas(Strip(-5000, -5000), {}), (Shift{0, 0}));
  EXPECT_EQ(core::ShiftIntoWorkAreas(Rect{-5000, -5000, -5000, -5000}, {kScreen}), (Shift{0, 0}));
  EXPECT_TRUE(core::CoveredBy(Strip(0, 0), {Rect{0, 0, 200, 19}, Rect{200, 0, 362, 19}}));
  EXPECT_FALSE(core::CoveredBy(Strip(0, 0), {Rect{0, 0, 200, 19}, Rect{201, 0, 362, 19}}));
}

}  // namespace
