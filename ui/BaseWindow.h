#pragma once
// The window base: one static window procedure for the program's window classes, which
// attaches the object at WM_NCCREATE (from the creation parameter, kept in GWLP_USERDATA) and
// detaches it at WM_NCDESTROY, so the object sees every message of its window from the first.
// A system control (an EDIT) is wrapped by subclassing it once it exists. No exception
// crosses the window procedure: it goes to the application's error box.
#include <windows.h>

#include "ui/Scoped.h"

namespace ui {

struct CreateParams {
  const wchar_t* className = nullptr;  // null: the program's own window class
  DWORD style = WS_CHILD | WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
  DWORD exStyle = 0;
  HWND parent = nullptr;  // for a top-level window: its owner
};

// One of the program's own window classes.
struct WindowClass {
  const wchar_t* name;
  UINT style = 0;
  const wchar_t* icon = nullptr;  // a resource of the program
};

class BaseWindow {
 public:
  BaseWindow() = default;
  virtual ~BaseWindow() = default;
  BaseWindow(const BaseWindow&) = delete;
  BaseWindow& operator=(const BaseWindow&) = delete;

  HWND Handle() const { return wnd_.get(); }
  // The object of one of this process's windows; null for any other window.
  static BaseWindow* FromHandle(HWND wnd);

  // The window's own handling of a message; the default handling otherwise.
  virtual LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp);
  // The handling of the window's class: DefWindowProc, or the wrapped system control's.
  LRESULT DefaultHandler(UINT msg, WPARAM wp, LPARAM lp);

 protected:
  // Creates the window of one of the program's classes; the object is attached during it.
  HWND CreateOwn(const WindowClass& cls, const CreateParams& params, const wchar_t* text, RECT bounds);
  // Creates a system control and wraps it. It is created empty and given its place once
  // wrapped, so that its first measure of the frame (WM_NCCALCSIZE) reaches HandleMessage.
  HWND CreateWrapped(const CreateParams& params, const wchar_t* text, RECT bounds);
  void DestroyHandle() { wnd_.reset(); }
  // Every message, before HandleMessage.
  virtual void BeforeMessage(UINT msg, WPARAM wp, LPARAM lp) { (void)msg, (void)wp, (void)lp; }

 private:
  static LRESULT CALLBACK WndProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp);
  static LRESULT CALLBACK SubclassProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR id, DWORD_PTR ref);
  LRESULT Dispatch(UINT msg, WPARAM wp, LPARAM lp);
  void Detach();

  UniqueWindow wnd_;
  bool wrapped_ = false;
};

}  // namespace ui
