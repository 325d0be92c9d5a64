#include "core/HintGeometry.h"

namespace core {

using namespace hint;

namespace {
bool PointerOnRight(ScreenQuarter q) { return q == ScreenQuarter::TopRight || q == ScreenQuarter::BottomRight; }
bool PointerBelow(ScreenQuarter q) { return q == ScreenQuarter::BottomLeft || q == ScreenQuarter::BottomRight; }
}  // namespace

ScreenQuarter QuarterOf(Point pointer, const Rect& screen) {
  const bool right = pointer.x >= screen.left + screen.Width() / 2;
  const bool bottom = pointer.y >= screen.top + screen.Height() / 2;
  if (bottom) return right ? ScreenQuarter::BottomRight : ScreenQuarter::BottomLeft;
  return right ? ScreenQuarter::TopRight : ScreenQuarter::TopLeft;
}

int HintWrapWidth(int maxHintWidth) { return maxHintWidth - kExtraWidth; }

Size HintWindowSize(Size text) { return {text.cx + kExtraWidth, text.cy + kExtraHeight}; }

Point HintWindowPosition(Point pointer, Size window, ScreenQuarter quarter) {
  if (quarter == ScreenQuarter::TopLeft) return {pointer.x + kTopLeftOffset, pointer.y + kTopLeftOffset};
  // The window stands on the side toward the middle of the screen.
  const int x = PointerOnRight(quarter) ? pointer.x - kGap - window.cx : pointer.x + kGap;
  const int y = PointerBelow(quarter) ? pointer.y - kGap - window.cy : pointer.y + kGap;
  return {x, y};
}

HintLayout LayoutHint(Size window, ScreenQuarter quarter) {
  HintLayout l;
  l.frame = {0, 0, window.cx, window.cy};
  const Rect inside{1, 1, window.cx - 1, window.cy - 1};
  // The pointer lies beyond the window's side that faces it: the strip runs down that side.
  const bool stripRight = PointerOnRight(quarter);
  if (stripRight) {
    l.strip = {inside.right - kStripWidth, inside.top, inside.right, inside.bottom};
    l.textArea = {inside.left, inside.top, l.strip.left, inside.bottom};
  } else {
    l.strip = {inside.left, inside.top, inside.left + kStripWidth, inside.bottom};
    l.textArea = {l.strip.right, inside.top, inside.right, inside.bottom};
  }
  l.text = {l.textArea.left + kTextInsetX, l.textArea.top + kTextInsetY, l.textArea.right - kTextInsetX,
            l.textArea.bottom - kTextInsetY};

  // The arrow fills a 7 x 7 square 2 pixels in from the strip's corner nearest the pointer.
  constexpr int kMargin = 2, kShaft = 6, kHead = 3;
  const bool below = PointerBelow(quarter);
  const int dx = stripRight ? 1 : -1;  // direction toward the pointer
  const int dy = below ? 1 : -1;
  l.tip = {stripRight ? l.strip.right - 1 - kMargin : l.strip.left + kMargin,
           below ? l.strip.bottom - 1 - kMargin : l.strip.top + kMargin};
  l.tail = {l.tip.x - dx * kShaft, l.tip.y - dy * kShaft};
  l.head = {Point{l.tip.x - dx * kHead, l.tip.y}, Point{l.tip.x, l.tip.y - dy * kHead}};
  return l;
}

}  // namespace core
