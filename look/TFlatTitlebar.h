#pragma once
// The black title strip across the top of a borderless window: the caption centred in the
// active or inactive colour as its window's activation changes, and the window moved by
// dragging the strip with the left mouse button.
#include "look/Palette.h"
#include "ui/TWinControl.h"

namespace look {

class TFlatTitlebar : public ui::TWinControl {
 public:
  TFlatTitlebar(ui::TComponent* owner, std::wstring name);

  // Only a form can carry the strip. On a form the strip follows the form's activation
  // messages, each before the form itself handles it.
  void SetParent(ui::TWinControl* parent) override;

  ui::TColor TitlebarColor() const { return titlebarColor_; }
  void SetTitlebarColor(ui::TColor c);
  ui::TColor ActiveTextColor() const { return activeTextColor_; }
  void SetActiveTextColor(ui::TColor c);
  ui::TColor InactiveTextColor() const { return inactiveTextColor_; }
  void SetInactiveTextColor(ui::TColor c);

  // Whether its window is active; false until the window's first activation message.
  bool Active() const { return active_; }
  // Repaints and raises OnActivate or OnDeactivate, even when the state is unchanged.
  void SetActive(bool active);
  ui::TNotifyEvent OnActivate;
  ui::TNotifyEvent OnDeactivate;

  bool Dragging() const { return dragging_; }

  void Paint(HDC dc) override;
  bool Describe(ui::AccessibleInfo& info) const override;

 protected:
  void MouseDown(ui::TMouseButton button, UINT keys, POINT pt, bool doubleClick) override;
  void MouseMove(UINT keys, POINT pt) override;
  void MouseUp(ui::TMouseButton button, UINT keys, POINT pt) override;
  void CaptureLost() override;
  void BeforeDestruction() override;

 private:
  void FollowActivationOf(ui::TWinControl* form);
  void FormMessage(UINT msg, WPARAM wp);

  ui::TColor titlebarColor_ = ui::clBlack;
  ui::TColor activeTextColor_ = ui::clWhite;
  ui::TColor inactiveTextColor_ = look::clFanletInactive;
  bool active_ = false;
  bool dragging_ = false;
  POINT pressPoint_{0, 0};  // client coordinates of the last press on the strip
  ui::TWinControl* followed_ = nullptr;
  int observerId_ = 0;
};

}  // namespace look
