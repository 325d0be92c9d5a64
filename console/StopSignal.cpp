#include "console/StopSignal.h"

namespace console {

std::atomic<StopSignal*> StopSignal::current_{nullptr};

StopSignal::StopSignal(std::function<void()> onStop) : onStop_(std::move(onStop)) {
  current_.store(this);
  ::SetConsoleCtrlHandler(&StopSignal::Handler, TRUE);
  // A program started with Ctrl+C ignored (CREATE_NEW_PROCESS_GROUP) would never see it.
  ::SetConsoleCtrlHandler(nullptr, FALSE);
}

StopSignal::~StopSignal() {
  ::SetConsoleCtrlHandler(&StopSignal::Handler, FALSE);
  current_.store(nullptr);
}

BOOL WINAPI StopSignal::Handler(DWORD type) {
  if (type != CTRL_C_EVENT && type != CTRL_BREAK_EVENT) return FALSE;
  StopSignal* self = current_.load();
  if (self == nullptr) return FALSE;
  self->raised_.store(true);
  if (self->onStop_) self->onStop_();
  return TRUE;
}

}  // namespace console
