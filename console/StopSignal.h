#pragma once
// Ctrl+C and Ctrl+Break, turned into a stop request while this object lives. The system calls
// the handler on a thread of its own; it only calls `onStop` and tells the system that the
// program handles the signal, so the run can wind down and report instead of being killed.
#include <windows.h>

#include <atomic>
#include <functional>

namespace console {

class StopSignal {
 public:
  explicit StopSignal(std::function<void()> onStop);
  ~StopSignal();
  StopSignal(const StopSignal&) = delete;
  StopSignal& operator=(const StopSignal&) = delete;

  bool Raised() const { return raised_.load(); }

 private:
  static BOOL WINAPI Handler(DWORD type);
  // A console control handler takes no context: the one live instance is found here.
  static std::atomic<StopSignal*> current_;
  std::function<void()> onStop_;
  std::atomic<bool> raised_{false};
};

}  // namespace console
