#pragma once
// Geometry of the flat hint window: wrapping width, size, placement beside the pointer by
// the quarter of the screen that holds it, the arrow strip and the arrow. The figures are those
// at 96 dots per inch; each function takes the DPI the hint is shown at. No Windows here.
#include <array>

namespace core {

struct Point {
  int x = 0, y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};
struct Size {
  int cx = 0, cy = 0;
  friend bool operator==(const Size&, const Size&) = default;
};
struct Rect {
  int left = 0, top = 0, right = 0, bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  bool Contains(Point p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
  friend bool operator==(const Rect&, const Rect&) = default;
};

enum class ScreenQuarter { TopLeft, TopRight, BottomLeft, BottomRight };

namespace hint {
constexpr int kDpi = 96;
constexpr int kExtraWidth = 22;   // frame, strip and text insets around the text
constexpr int kExtraHeight = 6;
constexpr int kStripWidth = 14;
constexpr int kTopLeftOffset = 12;  // pointer in the top-left quarter: window 12 right, 12 down
constexpr int kGap = 5;             // elsewhere: 5 pixels from the pointer each way
constexpr int kTextInsetX = 3;
constexpr int kTextInsetY = 1;
}  // namespace hint

// The quarter of `screen` that holds `pointer`; the middle lines belong to the right and bottom.
ScreenQuarter QuarterOf(Point pointer, const Rect& screen);

// Width available to the wrapped text for a hint component's MaxHintWidth (a 96-DPI figure).
int HintWrapWidth(int maxHintWidth, int dpi = hint::kDpi);
// Size of the window around wrapped text of the given size.
Size HintWindowSize(Size text, int dpi = hint::kDpi);
// Top-left corner of the window for a pointer in the given quarter. The window is not kept on
// the screen: near an edge it may stand partly off it.
Point HintWindowPosition(Point pointer, Size window, ScreenQuarter quarter, int dpi = hint::kDpi);

// The parts of the window, in its own coordinates.
struct HintLayout {
  Rect frame;     // the whole window; its outermost ring is the frame
  Rect strip;     // the arrow strip, inside the frame, on the side toward the pointer
  Rect textArea;  // the rest of the inside
  Rect text;      // where the text goes: the text area inset 3 pixels left and right, 1 top and bottom
  // The arrow as an open line: the shaft from tail to tip, and the two strokes of its head,
  // each from the tip. The tip lies in the strip's corner nearest the pointer.
  Point tip, tail;
  std::array<Point, 2> head;
  int lineWidth = 1;  // of the frame and of the arrow's strokes
};
HintLayout LayoutHint(Size window, ScreenQuarter quarter, int dpi = hint::kDpi);

}  // namespace core
