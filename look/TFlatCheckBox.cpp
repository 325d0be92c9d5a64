#include "look/TFlatCheckBox.h"

#include "core/DpiScale.h"
#include "ui/Scoped.h"

namespace look {

using namespace ui;

TFlatCheckBox::TFlatCheckBox(TComponent* owner, std::wstring name) : HotControl(owner, std::move(name), Hover()) {
  SetParentColor(true);
  SetTabStop(true);
}

HoverTimer& TFlatCheckBox::Hover() {
  static HoverTimer timer;
  return timer;
}

void TFlatCheckBox::MouseMove(UINT, POINT) { PointerMoved(); }

void TFlatCheckBox::SetChecked(bool checked) {
  if (checked_ == checked) return;
  checked_ = checked;
  Invalidate();
  // However it changed (mouse, Space, a screen reader, the remembered settings), a screen reader hears of it.
  if (Handle()) ::NotifyWinEvent(EVENT_OBJECT_STATECHANGE, Handle(), OBJID_CLIENT, CHILDID_SELF);
}

bool TFlatCheckBox::Describe(AccessibleInfo& info) const {
  info.role = ROLE_SYSTEM_CHECKBUTTON;
  info.name = Caption();
  info.state = STATE_SYSTEM_FOCUSABLE | (checked_ ? STATE_SYSTEM_CHECKED : 0) | (pressed_ ? STATE_SYSTEM_PRESSED : 0);
  info.defaultAction = checked_ ? L"Uncheck" : L"Check";
  return true;
}

std::vector<Property> TFlatCheckBox::Properties() {
  Property checked;
  checked.name = L"Checked";
  checked.getBool = [this] { return Checked(); };
  checked.setBool = [this](bool v) { SetChecked(v); };
  return {checked};
}

void TFlatCheckBox::MouseDown(TMouseButton button, UINT, POINT, bool) {
  if (button != TMouseButton::Left) return;
  SetFocus();
  pressed_ = true;
  ::SetCapture(Handle());
  Invalidate();
}

void TFlatCheckBox::MouseUp(TMouseButton, UINT, POINT) {
  if (!pressed_) return;
  pressed_ = false;
  if (::GetCapture() == Handle()) ::ReleaseCapture();
  // The hot state does not change while the button is held, so a press that moved off
  // the box still toggles it.
  if (Hot()) SetChecked(!checked_);
  Invalidate();
  Click();
}

void TFlatCheckBox::CaptureLost() {
  // Held when a modal window opened: no release will come, and the box is not toggled.
  if (!pressed_) return;
  pressed_ = false;
  Invalidate();
}

void TFlatCheckBox::KeyUp(WORD& key) {
  if (key == VK_SPACE) SetChecked(!checked_);
}

// The fill shows the focus, so every change of focus repaints, also when the hot state
// was already what it becomes (the hover timer may have ended it while the box kept the focus).
void TFlatCheckBox::DoEnter() {
  SetHot(true);
  Invalidate();
}

void TFlatCheckBox::DoExit() {
  SetHot(false);
  Invalidate();
}

void TFlatCheckBox::Paint(HDC dc) {
  RECT all{0, 0, Width(), Height()};
  UniqueBrush back(::CreateSolidBrush(ColorToRGB(Color())));
  ::FillRect(dc, &all, back.get());

  const core::Rect scaled = core::ScaleToDpi(core::Rect{kBox.left, kBox.top, kBox.right, kBox.bottom}, Dpi());
  RECT box{scaled.left, scaled.top, scaled.right, scaled.bottom};
  const TColor fill = pressed_ ? ColorDown : (Focused() || Hot()) ? ColorFocused : Color();
  UniqueBrush fillBrush(::CreateSolidBrush(ColorToRGB(fill)));
  ::FillRect(dc, &box, fillBrush.get());
  if (checked_) {
    // A tick of three-pixel strokes: down from (3, 7) to (5, 9), then up to (9, 5); at a higher
    // DPI its points are scaled, and so is the number of strokes.
    UniquePen pen(::CreatePen(PS_SOLID, 1, ColorToRGB(ColorCheck)));
    ScopedSelect sel(dc, pen.get());
    for (int i = 0; i < Scale(3); ++i) {
      ::MoveToEx(dc, box.left + Scale(2), box.top + Scale(4) + i, nullptr);
      ::LineTo(dc, box.left + Scale(4), box.top + Scale(6) + i);
      ::LineTo(dc, box.left + Scale(9), box.top + Scale(1) + i);
    }
  }
  UniqueBrush border(::CreateSolidBrush(ColorToRGB(ColorBorder)));
  // A dotted ring one pixel outside the square.
  RECT cue = box;
  ::InflateRect(&cue, 1, 1);
  for (int i = 0; i < core::LineWidthAtDpi(Dpi()); ++i) {
    ::FrameRect(dc, &box, border.get());
    ::InflateRect(&box, -1, -1);
  }
  if (ShowsFocusCue()) ::DrawFocusRect(dc, &cue);
}

}  // namespace look
