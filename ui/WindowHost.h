#pragma once
// What the program's windows ask of the application object: the hidden window that owns the forms
// and hint windows, the main form's part in the program's life, the loop a modal form runs, the
// controls it tracks, the objects that answer a screen reader. The application object is the one
// host while it lives; the windows know it only as this.
#include <windows.h>

namespace ui {

class TControl;
class TForm;
class TWinControl;

class WindowHost {
 public:
  // The application object while it lives; null before it is made and once it is gone.
  static WindowHost* Current();

  virtual HWND Handle() const = 0;
  virtual TForm* MainForm() const = 0;
  virtual void Terminate() = 0;
  virtual bool Terminated() const = 0;
  virtual void Minimize() = 0;
  // Waits for one message and handles it.
  virtual void HandleMessage() = 0;
  // Called by the main form when it is being destroyed.
  virtual void MainFormDestroyed() = 0;
  // A control is going away: forget it.
  virtual void ControlDestroying(TControl* control) = 0;
  // Answers a message that assistive technology sends a windowed control; false for any other.
  virtual bool AccessibleMessage(TWinControl& control, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) = 0;

 protected:
  WindowHost() = default;
  ~WindowHost() = default;
  WindowHost(const WindowHost&) = delete;
  WindowHost& operator=(const WindowHost&) = delete;

  // Makes `host` the current one (null: none).
  static void SetCurrent(WindowHost* host);
};

}  // namespace ui
