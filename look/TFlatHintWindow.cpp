#include "look/TFlatHintWindow.h"

#include "core/WordWrap.h"
#include "ui/Scoped.h"

namespace look {

using namespace ui;

TFlatHintWindow::TFlatHintWindow(TComponent* owner, std::wstring name) : THintWindow(owner, std::move(name)) {
  GetFont().color = clWindowText;
}

SIZE TFlatHintWindow::CalcHintSize(const std::wstring& hint) {
  if (TakeSettings) TakeSettings(*this);
  UniqueMemDc dc(::CreateCompatibleDC(nullptr));
  ScopedSelect font(dc.get(), GetFont().Handle());
  const auto measure = [&](std::wstring_view s) {
    SIZE sz{0, 0};
    ::GetTextExtentPoint32W(dc.get(), s.data(), static_cast<int>(s.size()), &sz);
    return static_cast<int>(sz.cx);
  };
  TEXTMETRICW tm{};
  ::GetTextMetricsW(dc.get(), &tm);
  lineHeight_ = tm.tmHeight;
  lines_ = core::WrapText(hint, core::HintWrapWidth(MaxHintWidth, Dpi()), measure);
  const core::Size text{core::WidestLine(lines_, measure), static_cast<int>(lines_.size()) * lineHeight_};
  const core::Size window = core::HintWindowSize(text, Dpi());
  return {window.cx, window.cy};
}

POINT TFlatHintWindow::HintPosition(POINT cursor, SIZE size) {
  MONITORINFO mi{sizeof(mi)};
  ::GetMonitorInfoW(::MonitorFromPoint(cursor, MONITOR_DEFAULTTONEAREST), &mi);
  const core::Rect screen{mi.rcMonitor.left, mi.rcMonitor.top, mi.rcMonitor.right, mi.rcMonitor.bottom};
  quarter_ = core::QuarterOf({cursor.x, cursor.y}, screen);
  const core::Point at = core::HintWindowPosition({cursor.x, cursor.y}, {size.cx, size.cy}, quarter_, Dpi());
  return {at.x, at.y};
}

namespace {
RECT ToRect(const core::Rect& r) { return {r.left, r.top, r.right, r.bottom}; }

void Fill(HDC dc, const core::Rect& r, TColor c) {
  UniqueBrush brush(::CreateSolidBrush(ColorToRGB(c)));
  RECT rc = ToRect(r);
  ::FillRect(dc, &rc, brush.get());
}

// A line with both of its end points.
void Stroke(HDC dc, core::Point from, core::Point to, COLORREF c) {
  ::MoveToEx(dc, from.x, from.y, nullptr);
  ::LineTo(dc, to.x, to.y);
  ::SetPixel(dc, to.x, to.y, c);
}
}  // namespace

void TFlatHintWindow::Paint(HDC dc) {
  const core::HintLayout l = core::LayoutHint({Width(), Height()}, quarter_, Dpi());
  Fill(dc, l.frame, ColorBorder);
  Fill(dc, l.strip, ColorArrowBackground);
  Fill(dc, l.textArea, ColorBackground);

  const COLORREF arrow = ColorToRGB(ColorArrow);
  UniquePen pen(::CreatePen(PS_SOLID, l.lineWidth, arrow));
  {
    ScopedSelect sel(dc, pen.get());
    Stroke(dc, l.tail, l.tip, arrow);
    for (core::Point p : l.head) Stroke(dc, l.tip, p, arrow);
  }

  ScopedSelect font(dc, GetFont().Handle());
  ::SetBkMode(dc, TRANSPARENT);
  ::SetTextColor(dc, ColorToRGB(GetFont().color));
  RECT clip = ToRect(l.text);
  int y = l.text.top;
  for (const auto& line : lines_) {
    // TextOut draws "&" as it is: hints have no accelerators.
    ::ExtTextOutW(dc, l.text.left, y, ETO_CLIPPED, &clip, line.c_str(), static_cast<UINT>(line.size()), nullptr);
    y += lineHeight_;
  }
}

}  // namespace look
