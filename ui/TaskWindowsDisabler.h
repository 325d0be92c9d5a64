#pragma once
// Disables every visible, enabled window of this thread for the life of the scope, as a
// modal window or dialog does; enables them again and reactivates the window that was active.
#include <windows.h>

#include <vector>

namespace ui {

class TaskWindowsDisabler {
 public:
  explicit TaskWindowsDisabler(HWND except = nullptr);
  ~TaskWindowsDisabler();
  TaskWindowsDisabler(const TaskWindowsDisabler&) = delete;
  TaskWindowsDisabler& operator=(const TaskWindowsDisabler&) = delete;

 private:
  HWND active_;
  std::vector<HWND> disabled_;
};

}  // namespace ui
