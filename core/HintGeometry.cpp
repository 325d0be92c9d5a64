#include "core/HintGeometry.h"

#include "core/DpiScale.h"

namespace core {

using namespace hint;

namespace {
bool PointerOnRight(ScreenQuarter q) { return q == ScreenQuarter::TopRight || q == ScreenQuarter::BottomRight; }
bool PointerBelow(ScreenQuarter q) { return q == ScreenQuarter::BottomLeft || q == ScreenQuarter::BottomRight; }

// The parts around the text at a DPI, each scaled on its own and added up, so that the window
// always leaves the text exactly the room it was measured for.
int ExtraWidth(int dpi) { return 2 * LineWidthAtDpi(dpi) + ScaleToDpi(kStripWidth, dpi) + 2 * ScaleToDpi(kTextInsetX, dpi); }
// Below the text lines the window keeps two pixels more than the insets.
constexpr int kSpareHeight = kExtraHeight - 2 * 1 - 2 * kTextInsetY;
int ExtraHeight(int dpi) {
  return 2 * LineWidthAtDpi(dpi) + 2 * ScaleToDpi(kTextInsetY, dpi) + ScaleToDpi(kSpareHeight, dpi);
}
static_assert(2 * 1 + kStripWidth + 2 * kTextInsetX == kExtraWidth);
}  // namespace

ScreenQuarter QuarterOf(Point pointer, const Rect& screen) {
  const bool right = pointer.x >= screen.left + screen.Width() / 2;
  const bool bottom = pointer.y >= screen.top + screen.Height() / 2;
  if (bottom) return right ? ScreenQuarter::BottomRight : ScreenQuarter::BottomLeft;
  return right ? ScreenQuarter::TopRight : ScreenQuarter::TopLeft;
}

int HintWrapWidth(int maxHintWidth, int dpi) { return ScaleToDpi(maxHintWidth, dpi) - ExtraWidth(dpi); }

Size HintWindowSize(Size text, int dpi) { return {text.cx + ExtraWidth(dpi), text.cy + ExtraHeight(dpi)}; }

Point HintWindowPosition(Point pointer, Size window, ScreenQuarter quarter, int dpi) {
  if (quarter == ScreenQuarter::TopLeft) {
    const int offset = ScaleToDpi(kTopLeftOffset, dpi);
    return {pointer.x + offset, pointer.y + offset};
  }
  // The window stands on the side toward the middle of the screen.
  const int gap = ScaleToDpi(kGap, dpi);
  const int x = PointerOnRight(quarter) ? pointer.x - gap - window.cx : pointer.x + gap;
  const int y = PointerBelow(quarter) ? pointer.y - gap - window.cy : pointer.y + gap;
  return {x, y};
}

HintLayout LayoutHint(Size window, ScreenQuarter quarter, int dpi) {
  HintLayout l;
  l.lineWidth = LineWidthAtDpi(dpi);
  const int line = l.lineWidth;
  l.frame = {0, 0, window.cx, window.cy};
  const Rect inside{line, line, window.cx - line, window.cy - line};
  const int stripWidth = ScaleToDpi(kStripWidth, dpi);
  // The pointer lies beyond the window's side that faces it: the strip runs down that side.
  const bool stripRight = PointerOnRight(quarter);
  if (stripRight) {
    l.strip = {inside.right - stripWidth, inside.top, inside.right, inside.bottom};
    l.textArea = {inside.left, inside.top, l.strip.left, inside.bottom};
  } else {
    l.strip = {inside.left, inside.top, inside.left + stripWidth, inside.bottom};
    l.textArea = {l.strip.right, inside.top, inside.right, inside.bottom};
  }
  const int insetX = ScaleToDpi(kTextInsetX, dpi), insetY = ScaleToDpi(kTextInsetY, dpi);
  l.text = {l.textArea.left + insetX, l.textArea.top + insetY, l.textArea.right - insetX, l.textArea.bottom - insetY};

  // The arrow fills a 7 x 7 square 2 pixels in from the strip's corner nearest the pointer (at
  // 96 DPI; its strokes are a line width thick, so the far edge of a thick stroke keeps the
  // margin too).
  const int margin = ScaleToDpi(2, dpi) + (line - 1) / 2, shaft = ScaleToDpi(6, dpi), head = ScaleToDpi(3, dpi);
  const bool below = PointerBelow(quarter);
  const int dx = stripRight ? 1 : -1;  // direction toward the pointer
  const int dy = below ? 1 : -1;
  l.tip = {stripRight ? l.strip.right - 1 - margin : l.strip.left + margin,
           below ? l.strip.bottom - 1 - margin : l.strip.top + margin};
  l.tail = {l.tip.x - dx * shaft, l.tip.y - dy * shaft};
  l.head = {Point{l.tip.x - dx * head, l.tip.y}, Point{l.tip.x, l.tip.y - dy * head}};
  return l;
}

}  // namespace core
