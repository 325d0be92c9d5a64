#pragma once
// A timer of the user-interface thread (SetTimer without a window): its ticks arrive through
// the thread's message loop, whichever loop is running (the main one, a modal window's, a
// dialog's). Stopped when destroyed.
#include <windows.h>

#include <functional>

#include "ui/TimerSource.h"

namespace ui {

class ThreadTimer : public TimerSource {
 public:
  ThreadTimer() = default;
  ~ThreadTimer() override;
  ThreadTimer(const ThreadTimer&) = delete;
  ThreadTimer& operator=(const ThreadTimer&) = delete;

  void Start(unsigned ms, std::function<void()> due) override;
  // Calls `tick` every `ms` milliseconds until stopped.
  void StartRepeating(unsigned ms, std::function<void()> tick);
  void Stop() override;
  bool Running() const { return id_ != 0; }

 private:
  void Set(unsigned ms, std::function<void()> fn, bool repeat);
  static void CALLBACK Proc(HWND, UINT, UINT_PTR id, DWORD);

  UINT_PTR id_ = 0;
  bool repeat_ = false;
  std::function<void()> fn_;
};

}  // namespace ui
