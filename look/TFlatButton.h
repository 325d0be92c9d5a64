#pragma once
// Flat push button: a face, a one-pixel frame, a glyph above a caption with an accelerator.
// Clicked by the left mouse button, by Space while focused, or by its accelerator letter.
#include "look/HotControl.h"
#include "ui/Scoped.h"

namespace look {

class TFlatButton : public HotControl {
 public:
  TFlatButton(ui::TComponent* owner, std::wstring name);

  ui::TColor ColorFocused = 0xE1EAEB;  // #EBEAE1
  ui::TColor ColorDown = 0xC5D6D9;     // #D9D6C5
  ui::TColor ColorBorder = ui::clFanletBorder;
  ui::TColor ColorHighLight = ui::clWhite;
  ui::TColor ColorShadow = ui::clBlack;

  // Takes ownership of the bitmap; its bottom-left pixel is the transparent colour.
  void SetGlyph(HBITMAP glyph);
  HBITMAP Glyph() const { return glyph_.get(); }

  enum class State { Rest, Hot, Down };
  State VisualState() const;

  // The hover timer shared by all flat buttons; it exists while any flat button does.
  static HoverTimer& Hover();

  bool DialogChar(wchar_t ch) override;
  void Paint(HDC dc) override;
  bool Describe(ui::AccessibleInfo& info) const override;
  void DoDefaultAction() override { Click(); }

 protected:
  void MouseDown(ui::TMouseButton button, UINT keys, POINT pt, bool doubleClick) override;
  void MouseMove(UINT keys, POINT pt) override;
  void MouseUp(ui::TMouseButton button, UINT keys, POINT pt) override;
  void KeyDown(WORD& key) override;
  void KeyUp(WORD& key) override;
  void DoEnter() override;
  void DoExit() override;
  void CaptureLost() override;
  bool Held() const override { return pressed_; }

 private:
  bool Inside(POINT pt) const { return pt.x >= 0 && pt.y >= 0 && pt.x < Width() && pt.y < Height(); }
  void SetDown(bool down);

  ui::UniqueBitmap glyph_;
  bool down_ = false;     // shown held down
  bool pressed_ = false;  // a mouse press is in progress
  bool spaceDown_ = false;
};

}  // namespace look
