#pragma once
// What both of the program's windows share: the one-pixel black outline, and the activation
// handlers run as soon as the activation message comes, before the form's default handling
// (which puts the focus back on the active control) runs them again.
#include <windows.h>

#include "ui/TForm.h"

class TFanletForm : public ui::TForm {
 public:
  // The handlers below are the form's OnPaint, OnActivate and OnDeactivate.
  TFanletForm(ui::TComponent* owner, std::wstring name);

  void FormPaint(ui::TComponent& sender);
  // Repaint without erasing, so the window does not flicker on activation.
  virtual void FormActivate(ui::TComponent& sender);
  virtual void FormDeactivate(ui::TComponent& sender);
  // WM_ACTIVATE, by its activation state (the low word of wParam).
  void ActivationMessage(WPARAM wParam);

  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;
};
