#include "ui/TaskWindowsDisabler.h"

namespace ui {

namespace {
struct EnumState {
  HWND except;
  std::vector<HWND>* out;
};
}  // namespace

TaskWindowsDisabler::TaskWindowsDisabler(HWND except) : active_(::GetActiveWindow()) {
  EnumState state{except, &disabled_};
  ::EnumThreadWindows(
      ::GetCurrentThreadId(),
      [](HWND w, LPARAM lp) -> BOOL {
        auto* s = reinterpret_cast<EnumState*>(lp);
        if (w != s->except && ::IsWindowVisible(w) && ::IsWindowEnabled(w)) s->out->push_back(w);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&state));
  for (HWND w : disabled_) ::EnableWindow(w, FALSE);
}

TaskWindowsDisabler::~TaskWindowsDisabler() {
  for (HWND w : disabled_) {
    if (::IsWindow(w)) ::EnableWindow(w, TRUE);
  }
  if (active_ && ::IsWindow(active_)) ::SetActiveWindow(active_);
}

}  // namespace ui
