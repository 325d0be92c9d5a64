#include "platform/FileSystem.h"

#include <windows.h>

#include "core/Paths.h"

// ntdll exports it to every process; the user-mode headers do not declare it.
extern "C" NTSYSAPI WCHAR NTAPI RtlUpcaseUnicodeChar(WCHAR source);

namespace platform {

// Asked through the verbatim form, so a path past the platform's old length limit is answered
// as the copy will find it, whatever the machine's long-path policy.
DWORD AttributesOf(const std::wstring& path) {
  if (path.empty()) {
    ::SetLastError(ERROR_PATH_NOT_FOUND);
    return INVALID_FILE_ATTRIBUTES;
  }
  const std::wstring verbatim = VerbatimPath(path);
  return ::GetFileAttributesW(verbatim.empty() ? path.c_str() : verbatim.c_str());
}

std::wstring VerbatimPath(const std::wstring& path) {
  std::wstring verbatim = core::VerbatimForm(path.rfind(L"\\\\?\\", 0) == 0 ? path : FullPathName(path));
  if (!verbatim.empty() && verbatim.back() == L':') verbatim += L'\\';
  return verbatim;
}

bool DirectoryExists(const std::wstring& path) {
  const DWORD attr = AttributesOf(path);
  return attr != INVALID_FILE_ATTRIBUTES && (attr & FILE_ATTRIBUTE_DIRECTORY);
}

bool FileExists(const std::wstring& path) {
  const DWORD attr = AttributesOf(path);
  return attr != INVALID_FILE_ATTRIBUTES && !(attr & FILE_ATTRIBUTE_DIRECTORY);
}

std::wstring FullPathName(const std::wstring& path) {
  std::wstring out(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = ::GetFullPathNameW(path.c_str(), static_cast<DWORD>(out.size()), out.data(), nullptr);
    if (n == 0) return {};
    if (n < out.size()) {
      out.resize(n);
      return out;
    }
    out.resize(n);  // n counts the terminating null when the buffer was too small
  }
}

std::wstring FoldCase(std::wstring_view name) {
  // The system's own upper-case table, the one that the file systems and the object manager
  // compare names by (NTFS keeps a copy of it made when the volume is formatted), one UTF-16
  // unit at a time as they do. The user's language plays no part, unlike in CharUpperBuffW
  // (which would also tie the console program to user32).
  std::wstring out(name);
  for (wchar_t& c : out) c = ::RtlUpcaseUnicodeChar(c);
  return out;
}

}  // namespace platform
