#pragma once
// What the program's windows ask of the screen object: the cursor that shows over all of them and
// the cursor held under an id. The screen object is the one source while it lives; the windows know
// it only as this.
#include <windows.h>

#include "ui/TCursor.h"

namespace ui {

class ScreenCursors {
 public:
  // The screen object while it lives; null before it is made and once it is gone.
  static ScreenCursors* Current();

  // A cursor other than crDefault shows over every window of the program at once.
  virtual TCursor Cursor() const = 0;
  // The cursor held under an id; the arrow when the id holds none.
  virtual HCURSOR Cursors(TCursor id) const = 0;

 protected:
  ScreenCursors() = default;
  ~ScreenCursors() = default;
  ScreenCursors(const ScreenCursors&) = delete;
  ScreenCursors& operator=(const ScreenCursors&) = delete;

  // Makes `source` the current one (null: none).
  static void SetCurrent(ScreenCursors* source);
};

}  // namespace ui
