#pragma once
// Flat edit box: the system's EDIT control for the text, inside a 3-pixel frame drawn here
// (scaled at a higher DPI, its outer ring as thick as a scaled line).
#include "look/Palette.h"
#include "ui/Scoped.h"
#include "ui/TWinControl.h"

namespace look {

class TFlatEdit : public ui::TWinControl {
 public:
  TFlatEdit(ui::TComponent* owner, std::wstring name);

  ui::TColor ColorFlat = 0xE1EAEB;  // #EBEAE1 until ParentColor replaces it
  ui::TColor ColorFocused = ui::clWhite;
  ui::TColor ColorBorder = look::clFanletBorder;

  std::wstring Text() const;
  void SetText(const std::wstring& text);

  // Highlighted: white inner rings and text background instead of the flat colour. The box is
  // highlighted while it has the focus, and while the pointer is over it if one of the
  // program's windows is active and the focused control is not a flat edit box.
  bool Highlighted() const { return highlighted_; }
  void UpdateHighlight();

  bool WantsChars() const override { return true; }
  void ParentColorChanged() override;
  HBRUSH CtlColor(HDC dc) override;
  std::vector<ui::Property> Properties() override;
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;
  // An editable text, named by its label, its value the text.
  bool Describe(ui::AccessibleInfo& info) const override;

  static constexpr int kFrame = 3;  // at 96 DPI
  void ScaleChanged() override;

 protected:
  void GetCreateParams(ui::CreateParams& params) override;
  void CreateWnd() override;
  bool OwnPainting() const override { return false; }
  void DoEnter() override;
  void DoExit() override;
  void MouseEnter() override;
  void MouseLeave() override;
  // Draws the 3-pixel frame into a window DC.
  void PaintFrame(HDC dc);
  // The frame's thickness on each side at the box's DPI. Below the text it gives way where the
  // font's line would not fit: the rings and the text area have one colour, so only the room
  // for the text changes, never the look.
  RECT FrameWidths() const;

 private:
  ui::TColor BackColor() const { return highlighted_ ? ColorFocused : ColorFlat; }
  void SetHighlighted(bool on);
  void RedrawFrame();

  bool highlighted_ = false;
  bool mouseFocus_ = false;
  bool mouseIn_ = false;
  bool losingFocus_ = false;
  HWND nextFocus_ = nullptr;  // while losing the focus: the window that receives it
  ui::UniqueBrush backBrush_;
};

}  // namespace look
