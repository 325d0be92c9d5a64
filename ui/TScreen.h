#pragma once
// The screen object: the program-wide cursor and the table of cursors by id. The program body
// makes the one screen object (before the application object); it is `Screen` while it lives.
#include <windows.h>

#include <map>

#include "ui/Scoped.h"
#include "ui/ScreenCursors.h"
#include "ui/TControl.h"

namespace ui {

class TScreen : public ScreenCursors {
 public:
  TScreen();
  ~TScreen();
  TScreen(const TScreen&) = delete;
  TScreen& operator=(const TScreen&) = delete;

  // A cursor other than crDefault shows over every window of the program at once.
  TCursor Cursor() const override { return cursor_; }
  void SetCursor(TCursor cursor);

  // The cursor held under an id; the arrow when the id holds none.
  HCURSOR Cursors(TCursor id) const override;
  // Installs a cursor under an id; the one held so far is destroyed if it was loaded by the
  // program. A null cursor leaves the id empty, so the arrow is shown for it.
  void SetCursors(TCursor id, HCURSOR cursor);

  // The program's form that is the active window, while the program is the one in front;
  // null while another program (or a window of this one that is not a form) is active.
  TForm* ActiveForm() const;

  int Width() const { return ::GetSystemMetrics(SM_CXSCREEN); }
  int Height() const { return ::GetSystemMetrics(SM_CYSCREEN); }
  int PixelsPerInch() const { return pixelsPerInch_; }

 private:
  TCursor cursor_ = crDefault;
  // The system's shared cursors are borrowed; those the program loaded are owned.
  std::map<TCursor, HCURSOR> cursors_;
  std::map<TCursor, UniqueCursor> owned_;
  int pixelsPerInch_ = 96;
};

// The screen object while it exists; null before the program body makes it.
extern TScreen* Screen;

}  // namespace ui
