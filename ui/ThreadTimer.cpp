#include "ui/ThreadTimer.h"

#include <map>

#include "ui/TApplication.h"

namespace ui {

namespace {
// Thread timers carry no pointer of their own: find the object by the timer's id. Never freed,
// so that timers of static objects can still be stopped while the process ends.
std::map<UINT_PTR, ThreadTimer*>& Timers() {
  static auto* timers = new std::map<UINT_PTR, ThreadTimer*>;
  return *timers;
}
}  // namespace

ThreadTimer::~ThreadTimer() { Stop(); }

void ThreadTimer::Start(unsigned ms, std::function<void()> due) { Set(ms, std::move(due), false); }

void ThreadTimer::StartRepeating(unsigned ms, std::function<void()> tick) { Set(ms, std::move(tick), true); }

void ThreadTimer::Set(unsigned ms, std::function<void()> fn, bool repeat) {
  Stop();
  fn_ = std::move(fn);
  repeat_ = repeat;
  id_ = ::SetTimer(nullptr, 0, ms, &Proc);
  if (id_) Timers()[id_] = this;
}

void ThreadTimer::Stop() {
  if (!id_) return;
  ::KillTimer(nullptr, id_);
  Timers().erase(id_);
  id_ = 0;
}

void CALLBACK ThreadTimer::Proc(HWND, UINT, UINT_PTR id, DWORD) {
  auto it = Timers().find(id);
  if (it == Timers().end()) {
    ::KillTimer(nullptr, id);
    return;
  }
  ThreadTimer* self = it->second;
  // The callback may start, stop or destroy this timer: work on a copy.
  std::function<void()> fn = self->fn_;
  if (!self->repeat_) self->Stop();
  try {
    if (fn) fn();
  } catch (...) {
    Application->HandleException();
  }
}

}  // namespace ui
