#include "ui/ScreenCursors.h"

namespace ui {

namespace {
// The program's windows live on one thread, with the one screen object.
ScreenCursors*& Installed() {
  static ScreenCursors* source = nullptr;
  return source;
}
}  // namespace

ScreenCursors* ScreenCursors::Current() { return Installed(); }

void ScreenCursors::SetCurrent(ScreenCursors* source) { Installed() = source; }

}  // namespace ui
