#pragma once
// Flat push button: a face, a one-pixel frame, a glyph above a caption with an accelerator.
// At a higher DPI the frame is thicker and the glyph, pixel art, is repeated pixel for pixel by a
// whole factor, so that it stays sharp.
// Clicked by the left mouse button, by Space while focused, or by its accelerator letter.
#include "look/HotControl.h"
#include "look/Palette.h"
#include "ui/Scoped.h"

namespace look {

class TFlatButton : public HotControl {
 public:
  TFlatButton(ui::TComponent* owner, std::wstring name);

  ui::TColor ColorFocused = 0xE1EAEB;  // #EBEAE1
  ui::TColor ColorDown = 0xC5D6D9;     // #D9D6C5
  ui::TColor ColorBorder = look::clFanletBorder;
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
  void ScaleChanged() override;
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
  // The glyph as drawn at the button's DPI.
  HBITMAP ShownGlyph() const { return scaledGlyph_ ? scaledGlyph_.get() : glyph_.get(); }
  void ScaleGlyph();

  ui::UniqueBitmap glyph_;
  ui::UniqueBitmap scaledGlyph_;  // the glyph enlarged for the DPI; none at 96
  bool down_ = false;     // shown held down
  bool pressed_ = false;  // a mouse press is in progress
  bool spaceDown_ = false;
};

}  // namespace look
