#include "ui/ThreadTimer.h"

namespace ui {

namespace {
const WindowClass kTimerClass{L"QENFanletTimer"};
constexpr UINT_PTR kTimerId = 1;
}  // namespace

ThreadTimer::~ThreadTimer() { Stop(); }

void ThreadTimer::Start(unsigned ms, std::function<void()> due) { Set(ms, std::move(due), false); }

void ThreadTimer::StartRepeating(unsigned ms, std::function<void()> tick) { Set(ms, std::move(tick), true); }

void ThreadTimer::Set(unsigned ms, std::function<void()> fn, bool repeat) {
  Stop();
  if (!Handle()) {
    CreateParams params;
    params.style = 0;
    params.parent = HWND_MESSAGE;
    CreateOwn(kTimerClass, params, L"", {0, 0, 0, 0});
  }
  fn_ = std::move(fn);
  repeat_ = repeat;
  running_ = ::SetTimer(Handle(), kTimerId, ms, nullptr) != 0;
}

void ThreadTimer::Stop() {
  if (!running_) return;
  ::KillTimer(Handle(), kTimerId);
  running_ = false;
}

LRESULT ThreadTimer::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  if (msg != WM_TIMER || wp != kTimerId) return BaseWindow::HandleMessage(msg, wp, lp);
  if (!running_) return 0;
  // The callback may start, stop or destroy this timer: work on a copy. An error in it goes
  // to the error box through the window base.
  std::function<void()> fn = fn_;
  if (!repeat_) Stop();
  if (fn) fn();
  return 0;
}

}  // namespace ui
