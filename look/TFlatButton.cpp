#include "look/TFlatButton.h"

#include "core/Accelerator.h"

namespace look {

using namespace ui;

TFlatButton::TFlatButton(TComponent* owner, std::wstring name) : HotControl(owner, std::move(name), Hover()) {
  SetParentColor(true);
  SetTabStop(false);
}

HoverTimer& TFlatButton::Hover() {
  static HoverTimer timer;
  return timer;
}

void TFlatButton::SetGlyph(HBITMAP glyph) {
  glyph_.reset(glyph);
  Invalidate();
}

TFlatButton::State TFlatButton::VisualState() const {
  if (down_) return State::Down;
  if (Hot()) return State::Hot;
  return State::Rest;
}

void TFlatButton::SetDown(bool down) {
  if (down_ == down) return;
  down_ = down;
  Invalidate();
}

bool TFlatButton::DialogChar(wchar_t ch) {
  if (!CanFocus() || !core::IsAccelerator(ch, Caption())) return false;
  Click();
  return true;
}

void TFlatButton::MouseDown(TMouseButton button, UINT, POINT, bool) {
  if (button != TMouseButton::Left) return;
  pressed_ = true;
  SetDown(true);
  SetFocus();
  ::SetCapture(Handle());
}

void TFlatButton::MouseMove(UINT, POINT pt) {
  if (pressed_) SetDown(Inside(pt));
  PointerMoved();
}

void TFlatButton::MouseUp(TMouseButton, UINT, POINT pt) {
  // The release of any mouse button ends the press; inside the button it is a click.
  if (!pressed_) return;
  pressed_ = false;
  if (::GetCapture() == Handle()) ::ReleaseCapture();
  SetDown(false);
  if (Inside(pt)) Click();
}

void TFlatButton::KeyDown(WORD& key) {
  if (key == VK_SPACE) {
    spaceDown_ = true;
    SetDown(true);
  }
}

void TFlatButton::KeyUp(WORD& key) {
  if (key == VK_SPACE && spaceDown_) {
    spaceDown_ = false;
    SetDown(false);
    Click();
  }
}

void TFlatButton::CaptureLost() {
  // Held when a modal window opened (an accelerator, a message): no release will come.
  if (!pressed_) return;
  pressed_ = false;
  SetDown(false);
}

void TFlatButton::DoEnter() { SetHot(true); }

void TFlatButton::DoExit() {
  spaceDown_ = false;
  if (!pressed_) SetDown(false);
  SetHot(false);
}

namespace {
void Line(HDC dc, COLORREF c, int x1, int y1, int x2, int y2) {
  UniquePen pen(::CreatePen(PS_SOLID, 1, c));
  ScopedSelect sel(dc, pen.get());
  ::MoveToEx(dc, x1, y1, nullptr);
  ::LineTo(dc, x2, y2);
}
}  // namespace

void TFlatButton::Paint(HDC dc) {
  const State state = VisualState();
  const int w = Width(), h = Height();
  RECT r{0, 0, w, h};
  const TColor face = state == State::Down ? ColorDown : state == State::Hot ? ColorFocused : Color();
  UniqueBrush brush(::CreateSolidBrush(ColorToRGB(face)));
  ::FillRect(dc, &r, brush.get());

  COLORREF topLeft = ColorToRGB(ColorBorder), bottomRight = topLeft;
  if (state == State::Hot) topLeft = ColorToRGB(ColorHighLight), bottomRight = ColorToRGB(ColorShadow);
  if (state == State::Down) topLeft = ColorToRGB(ColorShadow), bottomRight = ColorToRGB(ColorHighLight);
  Line(dc, topLeft, 0, h - 1, 0, 0);
  Line(dc, topLeft, 0, 0, w, 0);
  Line(dc, bottomRight, w - 1, 0, w - 1, h);
  Line(dc, bottomRight, 0, h - 1, w, h - 1);

  // Glyph above caption, each centred, the pair centred vertically with 4 pixels between.
  const int shift = state == State::Down ? 1 : 0;
  BITMAP bm{};
  if (glyph_) ::GetObjectW(glyph_.get(), sizeof(bm), &bm);
  SIZE text{0, 0};
  ScopedSelect font(dc, GetFont().Handle());
  const std::wstring shown = core::ParseAccelerator(Caption()).text;
  if (!shown.empty()) ::GetTextExtentPoint32W(dc, shown.c_str(), static_cast<int>(shown.size()), &text);
  const int gap = (glyph_ && !shown.empty()) ? 4 : 0;
  const int total = (glyph_ ? bm.bmHeight : 0) + gap + (shown.empty() ? 0 : text.cy);
  int y = (h - total) / 2 + shift;
  if (glyph_) {
    UniqueMemDc mem(::CreateCompatibleDC(dc));
    ScopedSelect sel(mem.get(), glyph_.get());
    const COLORREF key = ::GetPixel(mem.get(), 0, bm.bmHeight - 1);
    // gdi32's own call, which msimg32's TransparentBlt forwards to: no library beyond gdi32.
    ::GdiTransparentBlt(dc, (w - bm.bmWidth) / 2 + shift, y, bm.bmWidth, bm.bmHeight, mem.get(), 0, 0, bm.bmWidth,
                     bm.bmHeight, key);
    y += bm.bmHeight + gap;
  }
  if (!shown.empty()) {
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, ColorToRGB(GetFont().color));
    RECT tr{(w - text.cx) / 2 + shift, y, (w - text.cx) / 2 + shift + text.cx, y + text.cy};
    ::DrawTextW(dc, Caption().c_str(), static_cast<int>(Caption().size()), &tr, DT_SINGLELINE | DT_NOCLIP);
  }
}

}  // namespace look
