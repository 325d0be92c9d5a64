#include "ui/WindowHost.h"

namespace ui {

namespace {
// The program's windows live on one thread, with the one application object.
WindowHost*& Installed() {
  static WindowHost* host = nullptr;
  return host;
}
}  // namespace

WindowHost* WindowHost::Current() { return Installed(); }

void WindowHost::SetCurrent(WindowHost* host) { Installed() = host; }

}  // namespace ui
