#include "core/DpiScale.h"

#include <gtest/gtest.h>

namespace {

using core::Rect;
using core::ScaleToDpi;

TEST(DpiScale, LengthsAtTheCommonScales) {
  const struct { int value, dpi, scaled; } cases[] = {
      // 96 is the layout itself.
      {0, 96, 0}, {1, 96, 1}, {203, 96, 203}, {362, 96, 362}, {-11, 96, -11},
      // 125 %: quarter pixels round to the nearest, halves away from zero.
      {362, 120, 453}, {203, 120, 254}, {19, 120, 24}, {2, 120, 3}, {1, 120, 1}, {-11, 120, -14},
      // 150 %: the main window is 543 x 305.
      {362, 144, 543}, {203, 144, 305}, {19, 144, 29}, {1, 144, 2}, {3, 144, 5}, {-11, 144, -17}, {-13, 144, -20},
      // 200 %: everything doubles.
      {362, 192, 724}, {203, 192, 406}, {1, 192, 2}, {-35, 192, -70},
      // Scales below 96 shrink; a scale far above does not overflow.
      {203, 72, 152}, {1000000, 960, 10000000},
  };
  for (const auto& c : cases) EXPECT_EQ(ScaleToDpi(c.value, c.dpi), c.scaled) << c.value << " at " << c.dpi;
}

TEST(DpiScale, ANegativeFigureScalesAsItsPositive) {
  for (int dpi : {96, 108, 120, 144, 168, 192, 240, 288})
    for (int v = 0; v <= 400; ++v) ASSERT_EQ(ScaleToDpi(-v, dpi), -ScaleToDpi(v, dpi)) << v << " at " << dpi;
}

TEST(DpiScale, RectanglesThatTouchAt96StillTouchAndNoneOverlaps) {
  // The title strip's two buttons, 17 wide at 327 and 344, side by side, and the strip's end.
  for (int dpi : {96, 120, 144, 168, 192, 216}) {
    SCOPED_TRACE(dpi);
    const Rect min = ScaleToDpi(Rect{327, 1, 344, 18}, dpi), close = ScaleToDpi(Rect{344, 1, 361, 18}, dpi);
    EXPECT_EQ(min.right, close.left);
    EXPECT_EQ(close.right, ScaleToDpi(361, dpi));
    EXPECT_EQ(min.top, close.top);
    EXPECT_EQ(min.bottom, close.bottom);
    // A width is never more than one pixel away from the scaled width.
    EXPECT_LE(std::abs(min.Width() - ScaleToDpi(17, dpi)), 1);
  }
  EXPECT_EQ(ScaleToDpi(Rect{8, 32, 280, 193}, 96), (Rect{8, 32, 280, 193}));
  EXPECT_EQ(ScaleToDpi(Rect{8, 32, 280, 193}, 192), (Rect{16, 64, 560, 386}));
}

TEST(DpiScale, LinesAndPixelArt) {
  const struct { int dpi, line, factor; } cases[] = {
      {72, 1, 1}, {96, 1, 1}, {120, 1, 1}, {144, 2, 1}, {168, 2, 1}, {192, 2, 2}, {240, 3, 2}, {288, 3, 3},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(core::LineWidthAtDpi(c.dpi), c.line) << c.dpi;
    EXPECT_EQ(core::PixelArtFactor(c.dpi), c.factor) << c.dpi;
  }
}

}  // namespace
