#include "ui/TImage.h"

namespace ui {

TImage::TImage(TComponent* owner, std::wstring name) : TControl(owner, std::move(name)) {}

void TImage::SetPicture(HBITMAP picture) {
  picture_.reset(picture);
  AdjustBounds();
  Invalidate();
}

void TImage::SetAutoSize(bool on) {
  autoSize_ = on;
  AdjustBounds();
}

void TImage::SetTransparent(bool on) {
  transparent_ = on;
  Invalidate();
}

void TImage::AdjustBounds() {
  if (!autoSize_ || !picture_) return;
  BITMAP bm{};
  if (!::GetObjectW(picture_.get(), sizeof(bm), &bm)) return;
  SetBounds(Left(), Top(), bm.bmWidth, bm.bmHeight);
}

void TImage::Paint(HDC dc) {
  if (!picture_) return;
  BITMAP bm{};
  if (!::GetObjectW(picture_.get(), sizeof(bm), &bm)) return;
  UniqueMemDc mem(::CreateCompatibleDC(dc));
  ScopedSelect sel(mem.get(), picture_.get());
  // Drawn unscaled from the top-left corner.
  if (transparent_) {
    const COLORREF key = ::GetPixel(mem.get(), 0, bm.bmHeight - 1);
    // gdi32's own call, which msimg32's TransparentBlt forwards to: no library beyond gdi32.
    ::GdiTransparentBlt(dc, 0, 0, bm.bmWidth, bm.bmHeight, mem.get(), 0, 0, bm.bmWidth, bm.bmHeight, key);
  } else {
    ::BitBlt(dc, 0, 0, bm.bmWidth, bm.bmHeight, mem.get(), 0, 0, SRCCOPY);
  }
}

}  // namespace ui
