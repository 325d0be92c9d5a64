#pragma once
// Owning handles told apart from borrowed ones by their type.
#include <windows.h>

#include <memory>
#include <type_traits>

#include "platform/Unique.h"

namespace ui {

using platform::Unique;

struct GdiCloser {
  static HGDIOBJ Invalid() { return nullptr; }
  static void Close(HGDIOBJ h) { ::DeleteObject(h); }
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

template <class T>
struct GdiCloserOf {
  static T Invalid() { return nullptr; }
  static void Close(T h) { ::DeleteObject(h); }
};

using UniqueFont = Unique<HFONT, GdiCloserOf<HFONT>>;
using UniqueBrush = Unique<HBRUSH, GdiCloserOf<HBRUSH>>;
using UniquePen = Unique<HPEN, GdiCloserOf<HPEN>>;
using UniqueBitmap = Unique<HBITMAP, GdiCloserOf<HBITMAP>>;
using UniqueRegion = Unique<HRGN, GdiCloserOf<HRGN>>;
using UniqueMemDc = Unique<HDC, MemDcCloser>;
using platform::UniqueFile;
using platform::UniqueFind;
using UniqueKey = Unique<HKEY, KeyCloser>;
using UniqueCursor = Unique<HCURSOR, CursorCloser>;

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

// A window's DC from GetDC, released at the end of the scope.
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

}  // namespace ui
