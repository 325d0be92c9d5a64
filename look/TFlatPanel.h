#pragma once
// Flat panel: a face with a one-pixel frame, highlight on top and left, shadow on bottom and right.
#include "look/Palette.h"
#include "ui/TWinControl.h"

namespace look {

class TFlatPanel : public ui::TWinControl {
 public:
  TFlatPanel(ui::TComponent* owner, std::wstring name);

  ui::TColor ColorHighLight = look::clFanletBorder;
  ui::TColor ColorShadow = look::clFanletBorder;

  void Paint(HDC dc) override;
};

}  // namespace look
