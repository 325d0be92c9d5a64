#pragma once
// When hints show and hide: the pointer rests on a control with a hint for HintPause before its
// hint shows; moving on to another such control while a hint shows takes HintShortPause; a
// shown hint hides after HintHidePause, when the pointer leaves its control, or on a mouse press
// or key press, and the same control's hint does not come back until the pointer has been
// elsewhere.
#include <memory>

#include "ui/THintWindow.h"
#include "ui/TimerSource.h"

namespace ui {

class TControl;

class HintTracker {
 public:
  HintTracker();
  ~HintTracker();

  void SetWindowClass(THintWindowClass cls);
  bool Enabled() const { return enabled_; }
  // Switching off destroys the hint window; switching on makes a new one of the current class.
  void SetEnabled(bool on);
  THintWindow* Window() const { return window_.get(); }

  int pause = 500;
  int shortPause = 50;
  int hidePause = 2500;

  void SetTimer(std::unique_ptr<TimerSource> timer);

  // The control under the pointer, or null when there is none or the program is not active.
  void PointerOver(TControl* control);
  void Cancel();
  void ControlDestroying(TControl* control);
  TControl* HintControl() const { return hintControl_; }

 private:
  void Show();
  void HideTimedOut();
  void Hide();

  THintWindowClass windowClass_ = nullptr;
  HintWindowPtr window_;
  std::unique_ptr<TimerSource> timer_;
  bool enabled_ = true;
  TControl* hintControl_ = nullptr;  // the control with a hint under the pointer
  bool showing_ = false;
};

}  // namespace ui
