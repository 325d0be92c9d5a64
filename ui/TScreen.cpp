#include "ui/TScreen.h"

#include "platform/Exception.h"
#include "ui/TForm.h"
#include "ui/TWinControl.h"

namespace ui {

TScreen* Screen = nullptr;

TScreen::TScreen() {
  if (Screen) throw platform::Exception(L"A second screen object");
  const struct {
    TCursor id;
    const wchar_t* system;
  } standard[] = {
      {crDefault, IDC_ARROW}, {crArrow, IDC_ARROW},         {crIBeam, IDC_IBEAM},
      {crHourGlass, IDC_WAIT}, {crHandPoint, IDC_HAND},     {-3, IDC_CROSS},
      {-6, IDC_SIZENESW},     {-7, IDC_SIZENS},             {-8, IDC_SIZENWSE},
      {-9, IDC_SIZEWE},       {-12, IDC_NO},                {-19, IDC_APPSTARTING},
      {-20, IDC_HELP},        {-22, IDC_SIZEALL},
  };
  for (const auto& s : standard) cursors_[s.id] = ::LoadCursorW(nullptr, s.system);
  ScopedGetDc dc(nullptr);
  pixelsPerInch_ = ::GetDeviceCaps(dc.get(), LOGPIXELSY);
  Screen = this;
  SetCurrent(this);
}

TScreen::~TScreen() {
  if (Screen == this) Screen = nullptr;
  if (Current() == this) SetCurrent(nullptr);
}

void TScreen::SetCursor(TCursor cursor) {
  if (cursor_ == cursor) return;
  cursor_ = cursor;
  if (cursor != crDefault) {
    ::SetCursor(Cursors(cursor));
    return;
  }
  // Give the window under the pointer its own cursor again.
  POINT pt;
  ::GetCursorPos(&pt);
  HWND wnd = ::WindowFromPoint(pt);
  if (wnd && TWinControl::FromHandle(wnd)) {
    ::SendMessageW(wnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(wnd), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
  } else {
    ::SetCursor(Cursors(crDefault));
  }
}

TForm* TScreen::ActiveForm() const {
  HWND front = ::GetForegroundWindow();
  if (!front || ::GetWindowThreadProcessId(front, nullptr) != ::GetCurrentThreadId()) return nullptr;
  return dynamic_cast<TForm*>(TWinControl::FromHandle(front));
}

HCURSOR TScreen::Cursors(TCursor id) const {
  auto it = cursors_.find(id);
  if (it != cursors_.end() && it->second) return it->second;
  return cursors_.at(crDefault);
}

void TScreen::SetCursors(TCursor id, HCURSOR cursor) {
  cursors_[id] = cursor;
  if (cursor) owned_[id] = UniqueCursor(cursor);
  else owned_.erase(id);
}

}  // namespace ui
