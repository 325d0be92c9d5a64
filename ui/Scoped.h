#pragma once
// Owning handles told apart from borrowed ones by their type.
#include <windows.h>
#include <objbase.h>
#include <shtypes.h>

#include "platform/Unique.h"

namespace ui {

using platform::Unique;

// Handles whose empty value is null, closed by one function.
template <class Handle, auto CloseFunction>
struct NullCloser {
  static Handle Invalid() { return nullptr; }
  static void Close(Handle h) { CloseFunction(h); }
};
using MemDcCloser = NullCloser<HDC, &::DeleteDC>;
using CursorCloser = NullCloser<HCURSOR, &::DestroyCursor>;
using IconCloser = NullCloser<HICON, &::DestroyIcon>;
using WindowCloser = NullCloser<HWND, &::DestroyWindow>;
using PidlCloser = NullCloser<PIDLIST_ABSOLUTE, &::CoTaskMemFree>;
template <class T>
using GdiCloserOf = NullCloser<T, &::DeleteObject>;

using UniqueFont = Unique<HFONT, GdiCloserOf<HFONT>>;
using UniqueBrush = Unique<HBRUSH, GdiCloserOf<HBRUSH>>;
using UniquePen = Unique<HPEN, GdiCloserOf<HPEN>>;
using UniqueBitmap = Unique<HBITMAP, GdiCloserOf<HBITMAP>>;
using UniqueMemDc = Unique<HDC, MemDcCloser>;
using platform::UniqueFile;
using platform::UniqueFind;
using UniqueCursor = Unique<HCURSOR, CursorCloser>;
using UniqueIcon = Unique<HICON, IconCloser>;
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

// A window's DC, released at the end of the scope: from GetDC (the client area; null: the
// screen's) or from GetWindowDC (the whole window, frame included).
template <HDC(WINAPI* Get)(HWND)>
class ScopedDc {
 public:
  explicit ScopedDc(HWND wnd) : wnd_(wnd), dc_(Get(wnd)) {}
  ~ScopedDc() {
    if (dc_) ::ReleaseDC(wnd_, dc_);
  }
  ScopedDc(const ScopedDc&) = delete;
  ScopedDc& operator=(const ScopedDc&) = delete;
  HDC get() const { return dc_; }

 private:
  HWND wnd_;
  HDC dc_;
};
using ScopedGetDc = ScopedDc<&::GetDC>;
using ScopedWindowDc = ScopedDc<&::GetWindowDC>;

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
