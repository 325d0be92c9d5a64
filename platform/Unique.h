#pragma once
// Owning handles told apart from borrowed ones by their type.
#include <windows.h>

namespace platform {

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
// Handles whose empty value is null: processes, file mappings.
struct NullableCloser {
  static HANDLE Invalid() { return nullptr; }
  static void Close(HANDLE h) { ::CloseHandle(h); }
};

struct KeyCloser {
  static HKEY Invalid() { return nullptr; }
  static void Close(HKEY key) { ::RegCloseKey(key); }
};

struct ViewCloser {
  static const void* Invalid() { return nullptr; }
  static void Close(const void* view) { ::UnmapViewOfFile(view); }
};

using UniqueFile = Unique<HANDLE, FileCloser>;
using UniqueFind = Unique<HANDLE, FindCloser>;
using UniqueProcess = Unique<HANDLE, NullableCloser>;
using UniqueMapping = Unique<HANDLE, NullableCloser>;
using UniqueView = Unique<const void*, ViewCloser>;
using UniqueKey = Unique<HKEY, KeyCloser>;

}  // namespace platform
