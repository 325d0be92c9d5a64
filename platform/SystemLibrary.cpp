#include "platform/SystemLibrary.h"

#include <cstring>

#include "platform/Exception.h"

namespace platform {

FARPROC SystemLibrary::Address(const char* name) {
  if (!module_) {
    // By its full path in the system folder: a file of the same name beside the program (which
    // users copy anywhere, downloads included) is never loaded instead.
    wchar_t folder[MAX_PATH];
    const UINT n = ::GetSystemDirectoryW(folder, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) throw Exception(L"Cannot find the system folder");
    const std::wstring path = std::wstring(folder, n) + L"\\" + fileName_;
    // Already loaded (by another owner, or by a library that imports it): no second reference.
    module_ = ::GetModuleHandleW(path.c_str());
    if (!module_) module_ = ::LoadLibraryW(path.c_str());
    if (!module_) throw Exception(L"Cannot load " + fileName_);
  }
  FARPROC address = ::GetProcAddress(module_, name);
  if (!address) throw Exception(L"Cannot find " + std::wstring(name, name + strlen(name)) + L" in " + fileName_);
  return address;
}

}  // namespace platform
