#pragma once
// A timer of the user-interface thread: its ticks arrive through the thread's message loop,
// whichever loop is running (the main one, a modal window's, a dialog's). It ticks on a
// message-only window of its own, so a tick can only ever reach the live timer that set it.
// Stopped when destroyed.
#include <windows.h>

#include <functional>

#include "ui/BaseWindow.h"
#include "ui/TimerSource.h"

namespace ui {

class ThreadTimer : public TimerSource, private BaseWindow {
 public:
  ThreadTimer() = default;
  ~ThreadTimer() override;

  void Start(unsigned ms, std::function<void()> due) override;
  // Calls `tick` every `ms` milliseconds until stopped.
  void StartRepeating(unsigned ms, std::function<void()> tick);
  void Stop() override;
  bool Running() const { return running_; }

 private:
  void Set(unsigned ms, std::function<void()> fn, bool repeat);
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;

  bool running_ = false;
  bool repeat_ = false;
  std::function<void()> fn_;
};

}  // namespace ui
