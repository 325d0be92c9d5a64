#pragma once
// The file the benchmarks copy: pseudo-random bytes, the same in every run, so no layer below can
// shortcut them.
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

// Writes `bytes` such bytes to `path`. Returns the name of the call that failed, or nullptr.
inline const wchar_t* WriteSampleFile(const std::wstring& path, size_t bytes) {
  HANDLE f = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (f == INVALID_HANDLE_VALUE) return L"CreateFileW";
  std::vector<char> block(1 << 16);
  unsigned x = 12345;
  const wchar_t* failed = nullptr;
  for (size_t done = 0; done < bytes && !failed;) {
    for (char& c : block) c = static_cast<char>((x = x * 1103515245u + 12345u) >> 16);
    const DWORD n = static_cast<DWORD>(std::min(block.size(), bytes - done));
    DWORD written = 0;
    if (!::WriteFile(f, block.data(), n, &written, nullptr)) failed = L"WriteFile";
    done += n;
  }
  ::CloseHandle(f);
  return failed;
}
