#pragma once
// Runs a command line as a child process, its standard output and error sent to NUL, and waits for
// it: its exit code and peak memory.
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <string>

struct ChildProcess {
  bool started = false;
  DWORD code = 0;
  PROCESS_MEMORY_COUNTERS memory{};

  static ChildProcess Run(std::wstring commandLine) {
    SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
    HANDLE nul = ::CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &sa, OPEN_EXISTING, 0, nullptr);
    STARTUPINFOW si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = nul;
    si.hStdOutput = nul;
    si.hStdError = nul;
    PROCESS_INFORMATION pi{};
    ChildProcess done;
    if (!::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi)) {
      ::CloseHandle(nul);
      return done;
    }
    done.started = true;
    // Read while it runs as well: Wine forgets an ended process's figures.
    PROCESS_MEMORY_COUNTERS now{};
    now.cb = sizeof now;
    auto take = [&] {
      if (!::GetProcessMemoryInfo(pi.hProcess, &now, sizeof now)) return;
      done.memory.PeakWorkingSetSize = std::max(done.memory.PeakWorkingSetSize, now.PeakWorkingSetSize);
      done.memory.PeakPagefileUsage = std::max(done.memory.PeakPagefileUsage, now.PeakPagefileUsage);
    };
    while (::WaitForSingleObject(pi.hProcess, 5) == WAIT_TIMEOUT) take();
    take();
    ::GetExitCodeProcess(pi.hProcess, &done.code);
    ::CloseHandle(pi.hThread);
    ::CloseHandle(pi.hProcess);
    ::CloseHandle(nul);
    return done;
  }
};
