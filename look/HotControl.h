#pragma once
// A control with a hot state that follows the pointer through the hover timer of its kind:
// hot when the pointer moves over it while one of the program's windows is active, and not
// any more once the timer finds the pointer elsewhere. A held mouse button keeps the state.
#include "look/HoverTimer.h"
#include "ui/TWinControl.h"

namespace look {

class HotControl : public ui::TWinControl, private HoverTimer::Client {
 public:
  HotControl(ui::TComponent* owner, std::wstring name, HoverTimer& hover);
  ~HotControl() override;

  bool Hot() const override { return hot_; }
  void SetHot(bool hot);

 protected:
  // The pointer moved over the control.
  void PointerMoved();
  // Whether a mouse press on the control is in progress.
  virtual bool Held() const = 0;

 private:
  bool KeepsPointerHot() const override;
  void PointerHotLost() override { SetHot(false); }

  HoverTimer& hover_;
  bool hot_ = false;
};

}  // namespace look
