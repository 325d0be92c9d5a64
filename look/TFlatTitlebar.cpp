#include "look/TFlatTitlebar.h"

#include "ui/EInvalidOperation.h"
#include "ui/Scoped.h"
#include "ui/TForm.h"

namespace look {

using namespace ui;

TFlatTitlebar::TFlatTitlebar(TComponent* owner, std::wstring name) : TWinControl(owner, std::move(name)) {
  SetLayoutBounds(0, 0, 100, 19);
}

void TFlatTitlebar::SetParent(TWinControl* parent) {
  if (parent && !dynamic_cast<TForm*>(parent)) {
    throw EInvalidOperation(L"TFlatTitlebar can only be placed on a descndant of a TCustomForm");
  }
  TWinControl::SetParent(parent);
  FollowActivationOf(parent);
}

void TFlatTitlebar::FollowActivationOf(TWinControl* form) {
  if (form == followed_) return;
  if (followed_) followed_->RemoveMessageObserver(observerId_);
  followed_ = form;
  observerId_ = form ? form->AddMessageObserver([this](UINT msg, WPARAM wp, LPARAM) { FormMessage(msg, wp); }) : 0;
}

void TFlatTitlebar::BeforeDestruction() {
  FollowActivationOf(nullptr);
  TWinControl::BeforeDestruction();
}

void TFlatTitlebar::FormMessage(UINT msg, WPARAM wp) {
  if (msg != WM_ACTIVATE) return;
  switch (LOWORD(wp)) {
    case WA_INACTIVE: SetActive(false); break;
    case WA_ACTIVE:
    case WA_CLICKACTIVE: SetActive(true); break;
    default: break;  // not an activation change
  }
}

void TFlatTitlebar::SetTitlebarColor(TColor c) {
  if (titlebarColor_ == c) return;
  titlebarColor_ = c;
  Invalidate();
}

void TFlatTitlebar::SetActiveTextColor(TColor c) {
  if (activeTextColor_ == c) return;
  activeTextColor_ = c;
  Invalidate();
}

void TFlatTitlebar::SetInactiveTextColor(TColor c) {
  if (inactiveTextColor_ == c) return;
  inactiveTextColor_ = c;
  Invalidate();
}

void TFlatTitlebar::SetActive(bool active) {
  active_ = active;
  Invalidate();
  if (active && OnActivate) OnActivate(*this);
  if (!active && OnDeactivate) OnDeactivate(*this);
}

void TFlatTitlebar::Paint(HDC dc) {
  RECT r{0, 0, Width(), Height()};
  const COLORREF back = ColorToRGB(titlebarColor_);
  UniqueBrush brush(::CreateSolidBrush(back));
  ::FillRect(dc, &r, brush.get());
  ScopedSelect font(dc, GetFont().Handle());
  SIZE text{};
  ::GetTextExtentPoint32W(dc, Caption().c_str(), static_cast<int>(Caption().size()), &text);
  ::SetBkMode(dc, OPAQUE);
  ::SetBkColor(dc, back);
  ::SetTextColor(dc, ColorToRGB(active_ ? activeTextColor_ : inactiveTextColor_));
  // Centred over the whole width, the part under the system buttons included; a caption
  // wider than the strip is cut at both ends.
  ::TextOutW(dc, Width() / 2 - text.cx / 2, Height() / 2 - text.cy / 2, Caption().c_str(),
             static_cast<int>(Caption().size()));
}

// Dragging: the window follows the pointer live, with no threshold and no outline, so the
// point of the strip under the pointer stays under it. A double-click is one more press.

void TFlatTitlebar::MouseDown(TMouseButton button, UINT, POINT pt, bool) {
  if (button == TMouseButton::Left && !dragging_) {
    dragging_ = true;
    ::SetCapture(Handle());
  }
  pressPoint_ = pt;
}

void TFlatTitlebar::MouseMove(UINT, POINT pt) {
  if (!dragging_) return;
  TForm* form = ParentForm();
  if (!form || !form->Handle()) return;
  RECT r;
  ::GetWindowRect(form->Handle(), &r);
  const int w = r.right - r.left, h = r.bottom - r.top;
  // Horizontal first, then vertical: two moves.
  if (const int dx = pt.x - pressPoint_.x; dx != 0) {
    r.left += dx;
    form->SetBounds(r.left, r.top, w, h);
  }
  if (const int dy = pt.y - pressPoint_.y; dy != 0) {
    r.top += dy;
    form->SetBounds(r.left, r.top, w, h);
  }
}

void TFlatTitlebar::MouseUp(TMouseButton, UINT, POINT) {
  // The release of any button ends the drag.
  if (!dragging_) return;
  dragging_ = false;
  if (::GetCapture() == Handle()) ::ReleaseCapture();
}

void TFlatTitlebar::CaptureLost() {
  // Without the capture no release would reach the strip, and the window would stick to the
  // pointer: losing it ends the drag.
  dragging_ = false;
}

bool TFlatTitlebar::Describe(ui::AccessibleInfo& info) const {
  info.role = ROLE_SYSTEM_TITLEBAR;
  info.name = Caption();
  return true;
}

}  // namespace look
