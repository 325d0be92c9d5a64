#include "look/HotControl.h"

#include "ui/TScreen.h"

namespace look {

HotControl::HotControl(ui::TComponent* owner, std::wstring name, HoverTimer& hover)
    : TWinControl(owner, std::move(name)), hover_(hover) {
  hover_.Add(this);
}

HotControl::~HotControl() { hover_.Remove(this); }

void HotControl::SetHot(bool hot) {
  if (hot_ == hot) return;
  hot_ = hot;
  Invalidate();
}

void HotControl::PointerMoved() {
  // Only while one of the program's windows is active; a held control keeps its state.
  if (Held() || !ui::Screen->ActiveForm()) return;
  hover_.PointerHot(this);
  SetHot(true);
}

bool HotControl::KeepsPointerHot() const {
  if (Held()) return true;
  POINT pt;
  return Handle() && ::GetCursorPos(&pt) && ::WindowFromPoint(pt) == Handle();
}

}  // namespace look
