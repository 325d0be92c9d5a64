#pragma once
// Settles the disk before a timed method, so that it does not pay for the write-back of the one
// before: runs the program that FANLET_BENCH_SETTLE names (the scripts set it to bench/settle-disk,
// which syncs and waits for the kernel's write-back) and waits until it says it is done. Wine
// starts a Linux program by its Z: path but does not wait for it, so the program is given a file
// name (in Linux form) to create when done.
#include <windows.h>

#include <string>

class DiskSettle {
 public:
  DiskSettle() {
    if (const wchar_t* program = _wgetenv(L"FANLET_BENCH_SETTLE"); program && *program) program_ = program;
    using ToUnix = char*(__cdecl*)(const wchar_t*);
    toUnix_ = reinterpret_cast<ToUnix>(
        reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
  }
  // Whether settling is asked for and possible here (under Wine).
  bool enabled() const { return !program_.empty() && toUnix_; }
  // False when the program could not be started or did not finish within a minute.
  bool operator()() const {
    if (!enabled()) return true;
    wchar_t folder[MAX_PATH], done[MAX_PATH];
    if (!::GetTempPathW(MAX_PATH, folder) || !::GetTempFileNameW(folder, L"stl", 0, done)) return false;
    ::DeleteFileW(done);
    char* unixDone = toUnix_(done);
    if (!unixDone) return false;
    std::wstring commandLine = L"\"" + program_ + L"\" \"";
    for (const char* c = unixDone; *c; ++c) commandLine += static_cast<wchar_t>(static_cast<unsigned char>(*c));
    commandLine += L"\"";
    ::HeapFree(::GetProcessHeap(), 0, unixDone);
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (!::CreateProcessW(program_.c_str(), commandLine.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr,
                          nullptr, &si, &pi))
      return false;
    ::CloseHandle(pi.hThread);
    ::CloseHandle(pi.hProcess);
    for (int waited = 0; waited < 60000; waited += 2) {
      if (::GetFileAttributesW(done) != INVALID_FILE_ATTRIBUTES) {
        ::DeleteFileW(done);
        return true;
      }
      ::Sleep(2);
    }
    return false;
  }

 private:
  std::wstring program_;
  char*(__cdecl* toUnix_)(const wchar_t*) = nullptr;
};
