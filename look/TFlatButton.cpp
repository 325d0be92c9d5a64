#include "look/TFlatButton.h"

#include <cwctype>

#include "core/Accelerator.h"
#include "core/DpiScale.h"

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
  ScaleGlyph();
  Invalidate();
}

void TFlatButton::ScaleChanged() {
  HotControl::ScaleChanged();
  ScaleGlyph();
}

void TFlatButton::ScaleGlyph() {
  scaledGlyph_.reset();
  const int factor = core::PixelArtFactor(Dpi());
  BITMAP bm{};
  if (!glyph_ || factor == 1 || !::GetObjectW(glyph_.get(), sizeof(bm), &bm)) return;
  // Every pixel becomes a square of factor x factor: no blending, so the key colour stays exact.
  ScopedGetDc screen(nullptr);
  UniqueMemDc from(::CreateCompatibleDC(screen.get())), to(::CreateCompatibleDC(screen.get()));
  UniqueBitmap scaled(::CreateCompatibleBitmap(screen.get(), bm.bmWidth * factor, bm.bmHeight * factor));
  if (!scaled) return;
  {
    ScopedSelect in(from.get(), glyph_.get()), out(to.get(), scaled.get());
    ::SetStretchBltMode(to.get(), COLORONCOLOR);
    ::StretchBlt(to.get(), 0, 0, bm.bmWidth * factor, bm.bmHeight * factor, from.get(), 0, 0, bm.bmWidth, bm.bmHeight,
                 SRCCOPY);
  }
  scaledGlyph_ = std::move(scaled);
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

// Every change of focus repaints: the focus cue comes and goes with it.
void TFlatButton::DoEnter() {
  SetHot(true);
  Invalidate();
}

void TFlatButton::DoExit() {
  spaceDown_ = false;
  if (!pressed_) SetDown(false);
  SetHot(false);
  Invalidate();
}

bool TFlatButton::Describe(AccessibleInfo& info) const {
  const core::AcceleratedCaption shown = core::ParseAccelerator(Caption());
  info.role = ROLE_SYSTEM_PUSHBUTTON;
  info.name = shown.text;
  info.state = STATE_SYSTEM_FOCUSABLE | (down_ ? STATE_SYSTEM_PRESSED : 0);
  if (shown.underline != std::wstring::npos) {
    info.shortcut = L"Alt+" + std::wstring(1, static_cast<wchar_t>(::towupper(shown.text[shown.underline])));
  }
  info.defaultAction = L"Press";
  return true;
}

namespace {
void Band(HDC dc, COLORREF c, RECT r) {
  UniqueBrush brush(::CreateSolidBrush(c));
  ::FillRect(dc, &r, brush.get());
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
  // The bottom and right edges over the top and left at the two corners they share.
  const int line = core::LineWidthAtDpi(Dpi());
  Band(dc, topLeft, {0, 0, w, line});
  Band(dc, topLeft, {0, 0, line, h});
  Band(dc, bottomRight, {w - line, 0, w, h});
  Band(dc, bottomRight, {0, h - line, w, h});

  // Glyph above caption, each centred, the pair centred vertically with 4 pixels between.
  const int shift = state == State::Down ? Scale(1) : 0;
  BITMAP bm{};
  if (glyph_) ::GetObjectW(ShownGlyph(), sizeof(bm), &bm);
  SIZE text{0, 0};
  ScopedSelect font(dc, GetFont().Handle());
  const std::wstring shown = core::ParseAccelerator(Caption()).text;
  if (!shown.empty()) ::GetTextExtentPoint32W(dc, shown.c_str(), static_cast<int>(shown.size()), &text);
  const int gap = (glyph_ && !shown.empty()) ? Scale(4) : 0;
  const int total = (glyph_ ? bm.bmHeight : 0) + gap + (shown.empty() ? 0 : text.cy);
  int y = (h - total) / 2 + shift;
  if (glyph_) {
    UniqueMemDc mem(::CreateCompatibleDC(dc));
    ScopedSelect sel(mem.get(), ShownGlyph());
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
  if (RECT cue{3, 3, w - 3, h - 3}; ShowsFocusCue()) ::DrawFocusRect(dc, &cue);
}

}  // namespace look
