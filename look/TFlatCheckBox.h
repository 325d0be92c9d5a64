#pragma once
// Flat check box: an 11 x 11 square at (1, 3) with a tick, toggled by the mouse or Space; at a
// higher DPI the square, its frame and the tick's strokes are scaled.
#include "look/HotControl.h"
#include "look/Palette.h"

namespace look {

class TFlatCheckBox : public HotControl {
 public:
  TFlatCheckBox(ui::TComponent* owner, std::wstring name);

  ui::TColor ColorFocused = ui::clWhite;
  ui::TColor ColorDown = 0xC5D6D9;  // #D9D6C5
  ui::TColor ColorCheck = ui::clBlack;
  ui::TColor ColorBorder = look::clFanletBorder;

  bool Checked() const { return checked_; }
  void SetChecked(bool checked);

  bool Pressed() const { return pressed_; }

  // The hover timer shared by all flat check boxes; it exists while any flat check box does.
  static HoverTimer& Hover();

  std::vector<ui::Property> Properties() override;
  void Paint(HDC dc) override;
  bool Describe(ui::AccessibleInfo& info) const override;
  void DoDefaultAction() override { SetChecked(!checked_); }

  static constexpr RECT kBox{1, 3, 12, 14};  // at 96 DPI

 protected:
  void MouseDown(ui::TMouseButton button, UINT keys, POINT pt, bool doubleClick) override;
  void MouseMove(UINT keys, POINT pt) override;
  void MouseUp(ui::TMouseButton button, UINT keys, POINT pt) override;
  void KeyUp(WORD& key) override;
  void DoEnter() override;
  void DoExit() override;
  void CaptureLost() override;
  bool Held() const override { return pressed_; }

 private:
  bool checked_ = false;
  bool pressed_ = false;
};

}  // namespace look
