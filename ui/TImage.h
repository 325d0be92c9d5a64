#pragma once
// A picture without a window of its own, drawn by its parent. With Transparent on, the colour
// of the picture's bottom-left pixel is left out, so the parent shows around the picture.
#include "ui/Scoped.h"
#include "ui/TControl.h"

namespace ui {

class TImage : public TControl {
 public:
  TImage(TComponent* owner, std::wstring name);

  // Takes ownership of the bitmap.
  void SetPicture(HBITMAP picture);
  HBITMAP Picture() const { return picture_.get(); }
  // Auto-sized images take the size of their picture.
  bool AutoSize() const { return autoSize_; }
  void SetAutoSize(bool on);
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool on);

  void Paint(HDC dc) override;

 private:
  void AdjustBounds();

  UniqueBitmap picture_;
  bool autoSize_ = false;
  bool transparent_ = false;
};

}  // namespace ui
