#pragma once
// A one-shot timer: what the hint machinery waits with. Tests put a clock of their own in its
// place, so that the delays can be checked to the millisecond without waiting for them.
#include <functional>

namespace ui {

class TimerSource {
 public:
  virtual ~TimerSource() = default;
  // Calls `due` once, `ms` milliseconds from now; a wait already in progress is dropped.
  virtual void Start(unsigned ms, std::function<void()> due) = 0;
  virtual void Stop() = 0;
};

}  // namespace ui
