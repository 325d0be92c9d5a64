#include "core/HintGeometry.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "core/DpiScale.h"

namespace {

using core::Point;
using core::Rect;
using core::ScreenQuarter;
using core::Size;

const Rect kScreen{0, 0, 1024, 768};

TEST(HintGeometry, QuarterOfThePointer) {
  const struct { Point p; ScreenQuarter q; } cases[] = {
      {{0, 0}, ScreenQuarter::TopLeft},         {{511, 383}, ScreenQuarter::TopLeft},
      {{512, 383}, ScreenQuarter::TopRight},    {{1023, 0}, ScreenQuarter::TopRight},
      {{511, 384}, ScreenQuarter::BottomLeft},  {{0, 767}, ScreenQuarter::BottomLeft},
      {{512, 384}, ScreenQuarter::BottomRight}, {{1023, 767}, ScreenQuarter::BottomRight},
  };
  for (const auto& c : cases) EXPECT_EQ(core::QuarterOf(c.p, kScreen), c.q) << c.p.x << "," << c.p.y;
  // A screen that does not start at the origin (a second monitor) has its own middle.
  EXPECT_EQ(core::QuarterOf({1100, 10}, Rect{1024, 0, 2048, 768}), ScreenQuarter::TopLeft);
  EXPECT_EQ(core::QuarterOf({1600, 10}, Rect{1024, 0, 2048, 768}), ScreenQuarter::TopRight);
}

TEST(HintGeometry, WrapWidthAndWindowSize) {
  EXPECT_EQ(core::HintWrapWidth(200), 178);
  EXPECT_EQ(core::HintWindowSize({178, 26}), (Size{200, 32}));
  EXPECT_EQ(core::HintWindowSize({40, 13}), (Size{62, 19}));
}

TEST(HintGeometry, PlacementBesideThePointerTowardTheMiddle) {
  const Size w{100, 30};
  const Point p{500, 300};
  EXPECT_EQ(core::HintWindowPosition(p, w, ScreenQuarter::TopLeft), (Point{512, 312}));
  EXPECT_EQ(core::HintWindowPosition(p, w, ScreenQuarter::TopRight), (Point{395, 305}));
  EXPECT_EQ(core::HintWindowPosition(p, w, ScreenQuarter::BottomLeft), (Point{505, 265}));
  EXPECT_EQ(core::HintWindowPosition(p, w, ScreenQuarter::BottomRight), (Point{395, 265}));
  // Not moved back onto the screen: near the bottom-right corner it may stand off the top-left
  // of the pointer only; near the left edge in a right quarter it would run off the screen.
  EXPECT_EQ(core::HintWindowPosition({2, 700}, {200, 32}, ScreenQuarter::BottomRight), (Point{-203, 663}));
}

TEST(HintGeometry, StripRunsDownTheSideTowardThePointer) {
  const Size w{200, 45};
  const struct { ScreenQuarter q; bool stripLeft; } cases[] = {
      {ScreenQuarter::TopLeft, true},
      {ScreenQuarter::BottomLeft, true},
      {ScreenQuarter::TopRight, false},
      {ScreenQuarter::BottomRight, false},
  };
  for (const auto& c : cases) {
    const auto l = core::LayoutHint(w, c.q);
    SCOPED_TRACE(static_cast<int>(c.q));
    EXPECT_EQ(l.strip.Width(), 14);
    EXPECT_EQ(l.strip.top, 1);
    EXPECT_EQ(l.strip.bottom, 44);
    EXPECT_EQ(l.strip.left, c.stripLeft ? 1 : 185);
    // The text area and the strip fill the inside of the one-pixel frame between them.
    EXPECT_EQ(l.strip.Width() + l.textArea.Width(), 198);
    EXPECT_EQ(c.stripLeft ? l.textArea.left : l.textArea.right, c.stripLeft ? 15 : 185);
    // Text inset 3 left and right, 1 top and bottom: the text width is the window's less 22.
    EXPECT_EQ(l.text.Width(), 200 - 22);
    EXPECT_EQ(l.text.left, l.textArea.left + 3);
    EXPECT_EQ(l.text.top, 2);
    EXPECT_EQ(l.text.bottom, 43);
  }
}

TEST(HintGeometry, ArrowInTheStripsCornerNearestThePointerPointingAtIt) {
  const Size w{120, 32};
  const struct { ScreenQuarter q; int sx, sy; } cases[] = {
      // sx, sy: the direction from the window toward the pointer.
      {ScreenQuarter::TopLeft, -1, -1},
      {ScreenQuarter::TopRight, 1, -1},
      {ScreenQuarter::BottomLeft, -1, 1},
      {ScreenQuarter::BottomRight, 1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.q));
    const auto l = core::LayoutHint(w, c.q);
    // Everything of the arrow lies inside the strip.
    for (Point p : {l.tip, l.tail, l.head[0], l.head[1]}) EXPECT_TRUE(l.strip.Contains(p)) << p.x << "," << p.y;
    // The shaft is diagonal, and the tip lies beyond the tail toward the pointer.
    EXPECT_EQ(std::abs(l.tip.x - l.tail.x), std::abs(l.tip.y - l.tail.y));
    EXPECT_GT((l.tip.x - l.tail.x) * c.sx, 0);
    EXPECT_GT((l.tip.y - l.tail.y) * c.sy, 0);
    // The tip is in the corner toward the pointer: close to that corner, far from the others.
    const int cornerX = c.sx < 0 ? l.strip.left : l.strip.right - 1;
    const int cornerY = c.sy < 0 ? l.strip.top : l.strip.bottom - 1;
    EXPECT_LE(std::abs(l.tip.x - cornerX), 3);
    EXPECT_LE(std::abs(l.tip.y - cornerY), 3);
    // The head's two strokes run back from the tip, one level, one upright.
    EXPECT_EQ(l.head[0].y, l.tip.y);
    EXPECT_EQ(l.head[1].x, l.tip.x);
    EXPECT_LT((l.head[0].x - l.tip.x) * c.sx, 0);
    EXPECT_LT((l.head[1].y - l.tip.y) * c.sy, 0);
  }
}

TEST(HintGeometry, AtOtherScalesTheTextKeepsExactlyTheRoomItWasMeasuredFor) {
  const Size text{150, 26};
  for (int dpi : {96, 120, 144, 192}) {
    SCOPED_TRACE(dpi);
    const Size window = core::HintWindowSize(text, dpi);
    for (ScreenQuarter q : {ScreenQuarter::TopLeft, ScreenQuarter::BottomRight}) {
      const auto l = core::LayoutHint(window, q, dpi);
      EXPECT_EQ(l.text.Width(), text.cx);
      EXPECT_EQ(l.text.Height(), text.cy + core::ScaleToDpi(2, dpi));
      EXPECT_EQ(l.strip.Width(), core::ScaleToDpi(14, dpi));
      EXPECT_EQ(l.lineWidth, dpi >= 144 ? 2 : 1);
      EXPECT_EQ(l.strip.top, l.lineWidth);
      for (Point p : {l.tip, l.tail, l.head[0], l.head[1]}) EXPECT_TRUE(l.strip.Contains(p)) << p.x << "," << p.y;
      EXPECT_EQ(std::abs(l.tip.x - l.tail.x), core::ScaleToDpi(6, dpi));
    }
    // The wrapping width leaves the same room: MaxHintWidth scaled is the widest window.
    EXPECT_EQ(core::HintWindowSize({core::HintWrapWidth(200, dpi), 13}, dpi).cx, core::ScaleToDpi(200, dpi));
  }
  EXPECT_EQ(core::HintWindowPosition({500, 300}, {100, 30}, ScreenQuarter::TopLeft, 192), (Point{524, 324}));
  EXPECT_EQ(core::HintWindowPosition({500, 300}, {100, 30}, ScreenQuarter::BottomRight, 192), (Point{390, 260}));
}

}  // namespace
