#include "ui/TLabel.h"

#include "ui/Scoped.h"

namespace ui {

TLabel::TLabel(TComponent* owner, std::wstring name) : TControl(owner, std::move(name)) {}

void TLabel::SetCaption(std::wstring caption) {
  TControl::SetCaption(std::move(caption));
  AdjustBounds();
}

void TLabel::FontChanged() {
  AdjustBounds();
  Invalidate();
}

void TLabel::SetAutoSize(bool on) {
  autoSize_ = on;
  AdjustBounds();
}

void TLabel::SetAlignment(TAlignment a) {
  alignment_ = a;
  Invalidate();
}

void TLabel::SetWordWrap(bool on) {
  wordWrap_ = on;
  AdjustBounds();
  Invalidate();
}

UINT TLabel::TextFormat() const {
  UINT format = DT_EXPANDTABS | DT_NOPREFIX;
  if (wordWrap_) format |= DT_WORDBREAK;
  if (alignment_ == TAlignment::taRightJustify) format |= DT_RIGHT;
  else if (alignment_ == TAlignment::taCenter) format |= DT_CENTER;
  return format;
}

void TLabel::AdjustBounds() {
  if (!autoSize_) return;
  UniqueMemDc dc(::CreateCompatibleDC(ScopedGetDc(nullptr).get()));
  ScopedSelect font(dc.get(), GetFont().Handle());
  RECT r{0, 0, wordWrap_ ? Width() : 0, 0};
  std::wstring text = Caption().empty() ? L" " : Caption();
  ::DrawTextW(dc.get(), text.c_str(), static_cast<int>(text.size()), &r, TextFormat() | DT_CALCRECT);
  int left = Left();
  // A right-aligned label grows to the left.
  if (alignment_ == TAlignment::taRightJustify) left = Left() + Width() - r.right;
  SetBounds(left, Top(), wordWrap_ ? Width() : r.right, r.bottom);
}

void TLabel::Paint(HDC dc) {
  ScopedSelect font(dc, GetFont().Handle());
  ::SetBkMode(dc, TRANSPARENT);
  ::SetTextColor(dc, ColorToRGB(GetFont().color));
  RECT r{0, 0, Width(), Height()};
  ::DrawTextW(dc, Caption().c_str(), static_cast<int>(Caption().size()), &r, TextFormat());
}

bool TLabel::Describe(AccessibleInfo& info) const {
  info.role = ROLE_SYSTEM_STATICTEXT;
  info.name = Caption();
  info.state = STATE_SYSTEM_READONLY;
  return true;
}

}  // namespace ui
