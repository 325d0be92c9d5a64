#include "ui/HintTracker.h"

#include "ui/TControl.h"
#include "ui/ThreadTimer.h"

namespace ui {

namespace {
bool HasHint(const TControl* c) { return c && c->ShowHint() && !c->Hint().empty(); }
}  // namespace

HintTracker::HintTracker() : timer_(std::make_unique<ThreadTimer>()) {}

HintTracker::~HintTracker() {
  timer_->Stop();
  window_.reset();
}

void HintTracker::SetWindowClass(THintWindowClass cls) { windowClass_ = cls; }

void HintTracker::SetEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  Hide();
  hintControl_ = nullptr;
  window_.reset();
  if (on) window_ = windowClass_ ? windowClass_() : MakeHintWindow<THintWindow>();
}

void HintTracker::SetTimer(std::unique_ptr<TimerSource> timer) {
  timer_->Stop();
  timer_ = timer ? std::move(timer) : std::make_unique<ThreadTimer>();
  showing_ = false;
  if (window_) window_->ReleaseHint();
}

void HintTracker::PointerOver(TControl* control) {
  TControl* withHint = HasHint(control) ? control : nullptr;
  if (withHint == hintControl_) return;
  const bool wasShowing = showing_;
  Hide();
  hintControl_ = withHint;
  if (!hintControl_ || !enabled_) return;
  timer_->Start(static_cast<unsigned>(wasShowing ? shortPause : pause), [this] { Show(); });
}

void HintTracker::Show() {
  if (!hintControl_ || !enabled_) return;
  if (!window_) window_ = windowClass_ ? windowClass_() : MakeHintWindow<THintWindow>();
  POINT cursor;
  ::GetCursorPos(&cursor);
  window_->SetDpi(hintControl_->Dpi());
  window_->ActivateHint(cursor, hintControl_->Hint());
  showing_ = true;
  timer_->Start(static_cast<unsigned>(hidePause), [this] { HideTimedOut(); });
}

void HintTracker::HideTimedOut() {
  // The control keeps its place: its hint comes back only after the pointer has left it.
  showing_ = false;
  if (window_) window_->ReleaseHint();
}

void HintTracker::Hide() {
  timer_->Stop();
  showing_ = false;
  if (window_) window_->ReleaseHint();
}

void HintTracker::Cancel() { Hide(); }

void HintTracker::ControlDestroying(TControl* control) {
  if (control != hintControl_) return;
  Hide();
  hintControl_ = nullptr;
}

}  // namespace ui
