#pragma once
// The hourglass over every window of the program for the life of the scope; the normal cursor
// again when it ends, however it ends.
#include "ui/TScreen.h"

namespace ui {

class BusyCursor {
 public:
  BusyCursor() { Screen->SetCursor(crHourGlass); }
  ~BusyCursor() { Screen->SetCursor(crDefault); }
  BusyCursor(const BusyCursor&) = delete;
  BusyCursor& operator=(const BusyCursor&) = delete;
};

}  // namespace ui
