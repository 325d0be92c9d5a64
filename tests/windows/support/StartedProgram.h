#pragma once
// A program of the build started as its own process, for tests that use it from outside as a
// person or a script would; ended by force if a test gives up on it.
#include <windows.h>

#include <chrono>
#include <string>
#include <vector>

namespace testing_support {

// A path of the build (as CMake gives it, "/work/...") as this Windows process reaches it.
std::wstring WindowsPath(const char* built);

struct ProgramStart {
  std::wstring arguments;      // the rest of the command line, as it stands
  std::wstring currentFolder;  // empty: this process's
  int showCommand = -1;        // STARTUPINFO's wShowWindow; below 0: the default
};

class StartedProgram {
 public:
  StartedProgram(const std::wstring& exe, const ProgramStart& start);
  explicit StartedProgram(const std::wstring& exe) : StartedProgram(exe, ProgramStart{}) {}
  StartedProgram(const StartedProgram&) = delete;
  StartedProgram& operator=(const StartedProgram&) = delete;
  ~StartedProgram();

  bool Started() const { return startError_ == 0; }
  // Why it did not start, as the system said (for a test's failure message); 0 once started.
  DWORD StartError() const { return startError_; }
  DWORD Id() const { return info_.dwProcessId; }
  // The exit code, or -1 when the program has not ended within `limit`.
  long ExitCode(std::chrono::milliseconds limit = std::chrono::seconds(20)) const;
  // The program's top-level window of a class (visible only, or any); null while there is none.
  HWND TopWindow(const wchar_t* cls, bool visibleOnly = true) const;
  // The full paths of the libraries loaded in the program, itself included; empty when they
  // cannot be listed.
  std::vector<std::wstring> ModulePaths() const;

 private:
  PROCESS_INFORMATION info_{};
  DWORD startError_ = 0;
};

}  // namespace testing_support
