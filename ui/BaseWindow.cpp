#include "ui/BaseWindow.h"

#include <commctrl.h>

#include "platform/Exception.h"
#include "ui/ErrorSink.h"

namespace ui {

namespace {

constexpr UINT_PTR kSubclassId = 1;

void RegisterOnce(const WindowClass& cls, WNDPROC proc) {
  const HINSTANCE instance = ::GetModuleHandleW(nullptr);
  WNDCLASSEXW wc{sizeof(wc)};
  if (::GetClassInfoExW(instance, cls.name, &wc)) return;
  wc = WNDCLASSEXW{sizeof(wc)};
  wc.style = cls.style;
  wc.lpfnWndProc = proc;
  wc.hInstance = instance;
  wc.hIcon = cls.icon ? ::LoadIconW(instance, cls.icon) : nullptr;
  wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
  wc.lpszClassName = cls.name;
  ::RegisterClassExW(&wc);
}

// The program's objects live on the user-interface thread; no other window can be one.
bool OfThisThread(HWND wnd) { return wnd && ::GetWindowThreadProcessId(wnd, nullptr) == ::GetCurrentThreadId(); }

// Asks a wrapped system control for its object; its subclass answers, any other window
// leaves the message to its default handling, which answers 0. The system control's own
// user data is left to it.
UINT ObjectQuery() {
  static const UINT message = ::RegisterWindowMessageW(L"QENFanlet.BaseWindow");
  return message;
}

}  // namespace

BaseWindow* BaseWindow::FromHandle(HWND wnd) {
  if (!OfThisThread(wnd)) return nullptr;
  if (reinterpret_cast<WNDPROC>(::GetClassLongPtrW(wnd, GCLP_WNDPROC)) == &WndProc) {
    return reinterpret_cast<BaseWindow*>(::GetWindowLongPtrW(wnd, GWLP_USERDATA));
  }
  return reinterpret_cast<BaseWindow*>(::SendMessageW(wnd, ObjectQuery(), 0, 0));
}

HWND BaseWindow::CreateOwn(const WindowClass& cls, const CreateParams& params, const wchar_t* text, RECT bounds) {
  RegisterOnce(cls, &WndProc);
  ::CreateWindowExW(params.exStyle, cls.name, text, params.style, bounds.left, bounds.top, bounds.right - bounds.left,
                    bounds.bottom - bounds.top, params.parent, nullptr, ::GetModuleHandleW(nullptr), this);
  // Attached at WM_NCCREATE; a window that refused its creation is gone again.
  if (!wnd_) throw platform::Exception(L"Error creating window");
  return wnd_.get();
}

HWND BaseWindow::CreateWrapped(const CreateParams& params, const wchar_t* text, RECT bounds) {
  HWND wnd = ::CreateWindowExW(params.exStyle, params.className, text, params.style, bounds.left, bounds.top, 0, 0,
                               params.parent, nullptr, ::GetModuleHandleW(nullptr), nullptr);
  if (!wnd) throw platform::Exception(L"Error creating window");
  if (!::SetWindowSubclass(wnd, &SubclassProc, kSubclassId, reinterpret_cast<DWORD_PTR>(this))) {
    ::DestroyWindow(wnd);
    throw platform::Exception(L"Error creating window");
  }
  wnd_.reset(wnd);
  wrapped_ = true;
  ::SetWindowPos(wnd, nullptr, bounds.left, bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  return wnd;
}

LRESULT BaseWindow::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) { return DefaultHandler(msg, wp, lp); }

LRESULT BaseWindow::DefaultHandler(UINT msg, WPARAM wp, LPARAM lp) {
  if (wrapped_) return ::DefSubclassProc(wnd_.get(), msg, wp, lp);
  return ::DefWindowProcW(wnd_.get(), msg, wp, lp);
}

void BaseWindow::Detach() {
  // The window is going: nothing may destroy it again.
  wnd_.release();
  wrapped_ = false;
}

LRESULT BaseWindow::Dispatch(UINT msg, WPARAM wp, LPARAM lp) {
  try {
    BeforeMessage(msg, wp, lp);
    return HandleMessage(msg, wp, lp);
  } catch (...) {
    ErrorSink::ReportCurrent();
    return 0;
  }
}

LRESULT CALLBACK BaseWindow::WndProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  auto* self = reinterpret_cast<BaseWindow*>(::GetWindowLongPtrW(wnd, GWLP_USERDATA));
  if (msg == WM_NCCREATE && !self) {
    self = static_cast<BaseWindow*>(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams);
    if (self) {
      ::SetWindowLongPtrW(wnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
      self->wnd_.reset(wnd);
    }
  }
  if (!self) return ::DefWindowProcW(wnd, msg, wp, lp);
  if (msg == WM_NCDESTROY) {
    const LRESULT r = self->Dispatch(msg, wp, lp);
    ::SetWindowLongPtrW(wnd, GWLP_USERDATA, 0);
    self->Detach();
    return r;
  }
  return self->Dispatch(msg, wp, lp);
}

LRESULT CALLBACK BaseWindow::SubclassProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR ref) {
  auto* self = reinterpret_cast<BaseWindow*>(ref);
  if (msg == ObjectQuery()) return reinterpret_cast<LRESULT>(self);
  if (msg == WM_NCDESTROY) {
    // The system control's own handling runs through DefaultHandler, while still wrapped.
    const LRESULT r = self->Dispatch(msg, wp, lp);
    ::RemoveWindowSubclass(wnd, &SubclassProc, kSubclassId);
    self->Detach();
    return r;
  }
  return self->Dispatch(msg, wp, lp);
}

}  // namespace ui
