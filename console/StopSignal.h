#pragma once
// Ctrl+C, Ctrl+Break, the console being closed and the system shutting down, turned into a stop
// request while this object lives, so the run can wind down and report instead of being killed.
// The system calls the handler on a thread of its own; it calls `onStop` and tells the system
// that the program handles the signal. On a close or a shutdown the system ends the program
// once the handler returns, so the handler returns only when this object is gone (the run is
// over and told) or the time the system allows has passed. A user logging off is no stop: only
// programs run by a service see it, and it may be any user's.
#include <windows.h>

#include <atomic>
#include <chrono>
#include <functional>

namespace console {

class StopSignal {
 public:
  // The longest a close or a shutdown is held back while the run winds down; the system allows
  // less (some seconds) and ends the program when that has passed, whatever the handler does.
  static constexpr std::chrono::seconds kLongestWindDown{20};

  explicit StopSignal(std::function<void()> onStop);
  // Waits out a handler that is calling `onStop`: after this, nothing calls into the object
  // whose stop it asked.
  ~StopSignal();
  StopSignal(const StopSignal&) = delete;
  StopSignal& operator=(const StopSignal&) = delete;

  bool Raised() const { return raised_.load(); }

  // What the system calls with the signal's type. Tests call it as the system would, for the
  // signals that cannot be sent to a test program.
  static BOOL WINAPI Handler(DWORD type);

 private:
  std::function<void()> onStop_;
  std::atomic<bool> raised_{false};
};

}  // namespace console
