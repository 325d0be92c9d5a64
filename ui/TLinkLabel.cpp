#include "ui/TLinkLabel.h"

#include "ui/Scoped.h"

namespace ui {

namespace {
constexpr UINT kFormat = DT_SINGLELINE | DT_NOPREFIX;
}  // namespace

TLinkLabel::TLinkLabel(TComponent* owner, std::wstring name) : TWinControl(owner, std::move(name)) { SetTabStop(true); }

void TLinkLabel::SetCaption(std::wstring caption) {
  TControl::SetCaption(std::move(caption));
  if (Handle()) ::SetWindowTextW(Handle(), Caption().c_str());
  AdjustBounds();
}

void TLinkLabel::FontChanged() {
  TWinControl::FontChanged();
  AdjustBounds();
}

void TLinkLabel::AdjustBounds() {
  UniqueMemDc dc(::CreateCompatibleDC(ScopedGetDc(nullptr).get()));
  ScopedSelect font(dc.get(), GetFont().Handle());
  RECT r{0, 0, 0, 0};
  const std::wstring text = Caption().empty() ? L" " : Caption();
  ::DrawTextW(dc.get(), text.c_str(), static_cast<int>(text.size()), &r, kFormat | DT_CALCRECT);
  SetBounds(Left(), Top(), r.right, r.bottom);
}

void TLinkLabel::Paint(HDC dc) {
  // Transparent: what the parent paints under the link shows through.
  if (TWinControl* parent = Parent()) {
    const int saved = ::SaveDC(dc);
    POINT old;
    ::OffsetViewportOrgEx(dc, -Left(), -Top(), &old);
    parent->PaintTo(dc);
    ::RestoreDC(dc, saved);
  } else {
    TWinControl::Paint(dc);
  }
  ScopedSelect font(dc, GetFont().Handle());
  ::SetBkMode(dc, TRANSPARENT);
  ::SetTextColor(dc, ColorToRGB(GetFont().color));
  RECT r{0, 0, Width(), Height()};
  ::DrawTextW(dc, Caption().c_str(), static_cast<int>(Caption().size()), &r, kFormat);
  if (ShowsFocusCue()) ::DrawFocusRect(dc, &r);
}

void TLinkLabel::KeyDown(WORD& key) {
  if (key != VK_RETURN) return;
  key = 0;
  Click();
}

bool TLinkLabel::Describe(AccessibleInfo& info) const {
  info.role = ROLE_SYSTEM_LINK;
  info.name = Caption();
  info.state = STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_LINKED;
  info.defaultAction = L"Jump";
  return true;
}

}  // namespace ui
