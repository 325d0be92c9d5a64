#include "look/TFlatTitlebar.h"

#include "ui/Exception.h"
#include "ui/Scoped.h"
#include "ui/TForm.h"

namespace look {

using namespace ui;

TFlatTitlebar::TFlatTitlebar(TComponent* owner, std::wstring name) : TWinControl(owner, std::move(name)) {
  SetBounds(0, 0, 100, 19);
}

void TFlatTitlebar::SetParent(TWinControl* parent) {
  if (parent && !dynamic_cast<TForm*>(parent)) {
    throw EInvalidOperation(L"TFlatTitlebar can only be placed on a descndant of a TCustomForm");
  }
  TWinControl::SetParent(parent);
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
  ::TextOutW(dc, Width() / 2 - text.cx / 2, Height() / 2 - text.cy / 2, Caption().c_str(),
             static_cast<int>(Caption().size()));
}

}  // namespace look
