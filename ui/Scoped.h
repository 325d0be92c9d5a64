#pragma once
// Owning handles told apart from borrowed ones by their type.
#include <windows.h>
#include <objbase.h>
#include <shtypes.h>

namespace ui {

template <class Handle, class Closer>
class Unique {
 public:
  Unique() = default;
  explicit Unique(Handle h) : h_(h) {}
  Unique(Unique&& o) noexcept : h_(o.release()) {}
  Unique& operator=(Unique&& o) noexcept {
    if (this != &o) reset(o.release());
    return *this;
  }
  Unique(const Unique&) = delete;
  Unique& operator=(const Unique&) = delete;
  ~Unique() { reset(); }

  Handle get() const { return h_; }
  explicit operator bool() const { return h_ != Handle{} && h_ != Closer::Invalid(); }
  Handle release() {
    Handle h = h_;
    h_ = Handle{};
    return h;
  }
  void reset(Handle h = Handle{}) {
    if (h_ != Handle{} && h_ != Closer::Invalid()) Closer::Close(h_);
    h_ = h;
  }

 private:
  Handle h_{};
};

struct FileCloser {
  static HANDLE Invalid() { return INVALID_HANDLE_VALUE; }
  static void Close(HANDLE h) { ::CloseHandle(h); }
};
struct FindCloser {
  static HANDLE Invalid() { return INVALID_HANDLE_VALUE; }
  static void Close(HANDLE h) { ::FindClose(h); }
};
struct KeyCloser {
  static HKEY Invalid() { return nullptr; }
  static void Close(HKEY h) { ::RegCloseKey(h); }
};
struct MemDcCloser {
  static HDC Invalid() { return nullptr; }
  static void Close(HDC h) { ::DeleteDC(h); }
};
struct CursorCloser {
  static HCURSOR Invalid() { return nullptr; }
  static void Close(HCURSOR h) { ::DestroyCursor(h); }
};
struct WindowCloser {
  static HWND Invalid() { return nullptr; }
  static void Close(HWND h) { ::DestroyWindow(h); }
};
struct PidlCloser {
  static PIDLIST_ABSOLUTE Invalid() { return nullptr; }
  static void Close(PIDLIST_ABSOLUTE h) { ::CoTaskMemFree(h); }
};

template <class T>
struct GdiCloserOf {
  static T Invalid() { return nullptr; }
  static void Close(T h) { ::DeleteObject(h); }
};

using UniqueFont = Unique<HFONT, GdiCloserOf<HFONT>>;
using UniqueBrush = Unique<HBRUSH, GdiCloserOf<HBRUSH>>;
using UniquePen = Unique<HPEN, GdiCloserOf<HPEN>>;
using UniqueBitmap = Unique<HBITMAP, GdiCloserOf<HBITMAP>>;
using UniqueMemDc = Unique<HDC, MemDcCloser>;
using UniqueFile = Unique<HANDLE, FileCloser>;
using UniqueFind = Unique<HANDLE, FindCloser>;
using UniqueKey = Unique<HKEY, KeyCloser>;
using UniqueCursor = Unique<HCURSOR, CursorCloser>;
using UniqueWindow = Unique<HWND, WindowCloser>;
using UniquePidl = Unique<PIDLIST_ABSOLUTE, PidlCloser>;

// A COM interface pointer, released at the end of its life.
template <class T>
class ComPtr {
 public:
  ComPtr() = default;
  ComPtr(const ComPtr&) = delete;
  ComPtr& operator=(const ComPtr&) = delete;
  ~ComPtr() {
    if (p_) p_->Release();
  }
  T* get() const { return p_; }
  T* operator->() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }
  // For a function that hands out a new reference.
  T** put() {
    if (p_) p_->Release();
    p_ = nullptr;
    return &p_;
  }

 private:
  T* p_ = nullptr;
};

// Selects an object into a DC for the life of the scope.
class ScopedSelect {
 public:
  ScopedSelect(HDC dc, HGDIOBJ obj) : dc_(dc), old_(::SelectObject(dc, obj)) {}
  ~ScopedSelect() { ::SelectObject(dc_, old_); }
  ScopedSelect(const ScopedSelect&) = delete;
  ScopedSelect& operator=(const ScopedSelect&) = delete;

 private:
  HDC dc_;
  HGDIOBJ old_;
};

// A window's DC from GetDC (null: the screen's), released at the end of the scope.
class ScopedGetDc {
 public:
  explicit ScopedGetDc(HWND wnd) : wnd_(wnd), dc_(::GetDC(wnd)) {}
  ~ScopedGetDc() {
    if (dc_) ::ReleaseDC(wnd_, dc_);
  }
  ScopedGetDc(const ScopedGetDc&) = delete;
  ScopedGetDc& operator=(const ScopedGetDc&) = delete;
  HDC get() const { return dc_; }

 private:
  HWND wnd_;
  HDC dc_;
};

// The whole window's DC, frame included (GetWindowDC), released at the end of the scope.
class ScopedWindowDc {
 public:
  explicit ScopedWindowDc(HWND wnd) : wnd_(wnd), dc_(::GetWindowDC(wnd)) {}
  ~ScopedWindowDc() {
    if (dc_) ::ReleaseDC(wnd_, dc_);
  }
  ScopedWindowDc(const ScopedWindowDc&) = delete;
  ScopedWindowDc& operator=(const ScopedWindowDc&) = delete;
  HDC get() const { return dc_; }

 private:
  HWND wnd_;
  HDC dc_;
};

// BeginPaint and EndPaint: the update region is validated however the painting ends, so a
// failing paint cannot come back at once and fail again.
class PaintScope {
 public:
  explicit PaintScope(HWND wnd) : wnd_(wnd), dc_(::BeginPaint(wnd, &ps_)) {}
  ~PaintScope() { ::EndPaint(wnd_, &ps_); }
  PaintScope(const PaintScope&) = delete;
  PaintScope& operator=(const PaintScope&) = delete;
  HDC get() const { return dc_; }

 private:
  HWND wnd_;
  PAINTSTRUCT ps_{};
  HDC dc_;
};

}  // namespace ui
