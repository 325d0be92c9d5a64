/*
 * Holds a control's place, colour, font and visibility, and shows changes by invalidating its
 * rectangle in the parent's window. Joining a parent brings in the inherited colour and font, then
 * rescales when the font's DPI differs from the parent's. Layout bounds stay stored unscaled, and
 * SetBounds receives the scaled result. Teardown detaches the control from its parent before the
 * destructor runs.
 */
#include "ui/TControl.h"

#include "core/DpiScale.h"
#include "ui/TWinControl.h"
#include "ui/WindowHost.h"

namespace ui {

TControl::TControl(TComponent* owner, std::wstring name) : TComponent(owner, std::move(name)) {}

TControl::~TControl() {
  if (parent_) parent_->RemoveControl(this);
}

void TControl::SetParent(TWinControl* parent) {
  if (parent_ == parent) return;
  if (parent_) parent_->RemoveControl(this);
  // Set before the steps below, since the inherited colour, the inherited font and Dpi() are all
  // read through parent_.
  parent_ = parent;
  if (parent_) {
    parent_->InsertControl(this);
    if (parentColor_) ParentColorChanged();
    if (parentFont_) ParentFontChanged();
    // On a form of another DPI than the control was placed for.
    if (font_.Dpi() != Dpi()) ScaleChanged();
  }
}

TForm* TControl::ParentForm() const {
  const TControl* c = this;
  while (c->parent_) c = c->parent_;
  return const_cast<TControl*>(c)->AsForm();
}

void TControl::SetBounds(int left, int top, int width, int height) {
  // The old rectangle is invalidated before the fields change, or the parent would keep the stale
  // image there; the Invalidate at the end covers the new place.
  if (!IsWindowed() && parent_ && parent_->Handle()) {
    RECT old = BoundsRect();
    ::InvalidateRect(parent_->Handle(), &old, FALSE);
  }
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
  if (!IsWindowed()) Invalidate();
}

void TControl::SetLayoutBounds(int left, int top, int width, int height) {
  layoutBounds_ = RECT{left, top, left + width, top + height};
  ApplyLayoutBounds();
}

void TControl::ApplyLayoutBounds() {
  if (!layoutBounds_) return;
  const RECT& d = *layoutBounds_;
  // Scaled from the declared values each time, so rounding does not build up over several DPI
  // changes. At 144 DPI a left of 10 and a width of 100 become 15 and 150.
  const core::Rect r = core::ScaleToDpi(core::Rect{d.left, d.top, d.right, d.bottom}, Dpi());
  SetBounds(r.left, r.top, r.Width(), r.Height());
}

int TControl::Dpi() const { return parent_ ? parent_->Dpi() : core::kDesignDpi; }

int TControl::Scale(int value) const { return core::ScaleToDpi(value, Dpi()); }

void TControl::ScaleChanged() {
  font_.SetDpi(Dpi());
  ApplyLayoutBounds();
  FontChanged();
}

void TControl::SetVisible(bool visible) {
  if (visible_ == visible) return;
  visible_ = visible;
  if (!IsWindowed() && parent_ && parent_->Handle()) {
    RECT r = BoundsRect();
    ::InvalidateRect(parent_->Handle(), &r, FALSE);
  }
}

bool TControl::Showing() const {
  for (const TControl* c = this; c; c = c->parent_) {
    if (!c->visible_) return false;
  }
  return true;
}

void TControl::SetColor(TColor color) {
  // Cleared even when the colour is the same, so a later change of the parent's colour does not
  // override this one.
  parentColor_ = false;
  if (color_ == color) return;
  color_ = color;
  Invalidate();
}

void TControl::SetParentColor(bool on) {
  parentColor_ = on;
  if (on && parent_) ParentColorChanged();
}

void TControl::ParentColorChanged() {
  if (!parentColor_ || !parent_) return;
  color_ = parent_->Color();
  Invalidate();
}

void TControl::SetParentFont(bool on) {
  parentFont_ = on;
  if (on && parent_) ParentFontChanged();
}

void TControl::ChangeFont(const std::function<void(Font&)>& change) {
  parentFont_ = false;
  change(font_);
  font_.Changed();
  FontChanged();
}

void TControl::ParentFontChanged() {
  if (!parentFont_ || !parent_) return;
  font_ = parent_->GetFont();
  FontChanged();
}

void TControl::SetCaption(std::wstring caption) {
  if (caption_ == caption) return;
  caption_ = std::move(caption);
  Invalidate();
}

void TControl::Click() {
  if (OnClick) OnClick(*this);
}

void TControl::Invalidate() {
  if (parent_ && parent_->Handle()) {
    RECT r = BoundsRect();
    ::InvalidateRect(parent_->Handle(), &r, FALSE);
  }
}

void TControl::Paint(HDC) {}

void TControl::MouseDown(TMouseButton, UINT, POINT, bool) {}
void TControl::MouseMove(UINT, POINT) {}
// The right and bottom edges lie outside: at a width of 80, x from 0 to 79 counts as a click.
void TControl::MouseUp(TMouseButton button, UINT, POINT pt) {
  // A graphic control is clicked by a left press and release inside it.
  if (button == TMouseButton::Left && pt.x >= 0 && pt.y >= 0 && pt.x < width_ && pt.y < height_) Click();
}

void TControl::BeforeDestruction() {
  WindowHost::Current()->ControlDestroying(this);
  TComponent::BeforeDestruction();
  // Detached while virtual calls still reach derived classes. The destructor's own removal serves
  // an object deleted without this step, such as one whose derived constructor threw.
  SetParent(nullptr);
}

}  // namespace ui
