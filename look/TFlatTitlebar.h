#pragma once
// The black title strip across the top of a borderless window, with the caption centred.
#include "ui/TWinControl.h"

namespace look {

class TFlatTitlebar : public ui::TWinControl {
 public:
  TFlatTitlebar(ui::TComponent* owner, std::wstring name);

  // Only a form can carry the strip.
  void SetParent(ui::TWinControl* parent) override;

  ui::TColor TitlebarColor() const { return titlebarColor_; }
  void SetTitlebarColor(ui::TColor c);
  ui::TColor ActiveTextColor() const { return activeTextColor_; }
  void SetActiveTextColor(ui::TColor c);
  ui::TColor InactiveTextColor() const { return inactiveTextColor_; }
  void SetInactiveTextColor(ui::TColor c);

  bool Active() const { return active_; }
  void SetActive(bool active);

  void Paint(HDC dc) override;

 private:
  ui::TColor titlebarColor_ = ui::clBlack;
  ui::TColor activeTextColor_ = ui::clWhite;
  ui::TColor inactiveTextColor_ = ui::clFanletInactive;
  bool active_ = false;
};

}  // namespace look
