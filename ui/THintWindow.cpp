#include "ui/THintWindow.h"

#include "ui/Scoped.h"
#include "ui/WindowHost.h"

namespace ui {

namespace {
constexpr UINT kTextFormat = DT_LEFT | DT_WORDBREAK | DT_NOPREFIX;
constexpr int kMargin = 2;
}  // namespace

THintWindow::THintWindow(TComponent* owner, std::wstring name) : TWinControl(owner, std::move(name)) {
  TControl::SetVisible(false);
  SetColor(static_cast<TColor>(0x80000000u | COLOR_INFOBK));
  GetFont().color = static_cast<TColor>(0x80000000u | COLOR_INFOTEXT);
}

void THintWindow::GetCreateParams(CreateParams& params) {
  params.className = nullptr;
  params.style = WS_POPUP | WS_CLIPSIBLINGS;
  params.exStyle = WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE;
  params.parent = WindowHost::Current()->Handle();
}

void THintWindow::SetDpi(int dpi) {
  dpi_ = dpi;
  GetFont().SetDpi(dpi);
}

SIZE THintWindow::CalcHintSize(const std::wstring& hint) {
  UniqueMemDc dc(::CreateCompatibleDC(nullptr));
  ScopedSelect font(dc.get(), GetFont().Handle());
  RECT r{0, 0, ::GetSystemMetrics(SM_CXSCREEN) / 3, 0};
  ::DrawTextW(dc.get(), hint.c_str(), static_cast<int>(hint.size()), &r, kTextFormat | DT_CALCRECT);
  return {r.right + 2 * Scale(kMargin) + 2, r.bottom + 2 * Scale(kMargin)};
}

POINT THintWindow::HintPosition(POINT cursor, SIZE) { return {cursor.x, cursor.y + ::GetSystemMetrics(SM_CYCURSOR)}; }

void THintWindow::ActivateHint(POINT cursor, const std::wstring& hint) {
  SetCaption(hint);
  const SIZE size = CalcHintSize(hint);
  const POINT at = HintPosition(cursor, size);
  TControl::SetBounds(at.x, at.y, size.cx, size.cy);
  HWND wnd = HandleNeeded();
  // The window's own text is what a screen reader reads: it follows the hint shown.
  ::SetWindowTextW(wnd, hint.c_str());
  TControl::SetVisible(true);
  ::SetWindowPos(wnd, HWND_TOPMOST, at.x, at.y, size.cx, size.cy, SWP_NOACTIVATE | SWP_SHOWWINDOW);
  ::InvalidateRect(wnd, nullptr, FALSE);
  ::UpdateWindow(wnd);
}

void THintWindow::ReleaseHint() {
  TControl::SetVisible(false);
  if (Handle()) ::ShowWindow(Handle(), SW_HIDE);
}

bool THintWindow::HintShowing() const { return Handle() && ::IsWindowVisible(Handle()); }

LRESULT THintWindow::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_MOUSEACTIVATE:
      return MA_NOACTIVATE;
    case WM_NCHITTEST:
      // The pointer passes through to whatever lies below.
      return HTTRANSPARENT;
    default:
      return TWinControl::HandleMessage(msg, wp, lp);
  }
}

void THintWindow::Paint(HDC dc) {
  RECT r{0, 0, Width(), Height()};
  UniqueBrush back(::CreateSolidBrush(ColorToRGB(Color())));
  ::FillRect(dc, &r, back.get());
  ::FrameRect(dc, &r, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
  ScopedSelect font(dc, GetFont().Handle());
  ::SetBkMode(dc, TRANSPARENT);
  ::SetTextColor(dc, ColorToRGB(GetFont().color));
  ::InflateRect(&r, -Scale(kMargin) - 1, -Scale(kMargin));
  ::DrawTextW(dc, Caption().c_str(), static_cast<int>(Caption().size()), &r, kTextFormat);
}

bool THintWindow::Describe(AccessibleInfo& info) const {
  info.role = ROLE_SYSTEM_TOOLTIP;
  info.name = HintText();
  info.state = STATE_SYSTEM_READONLY;
  return true;
}

}  // namespace ui
