#pragma once
// A library of the system that only some commands need (the shell, the file dialog): loaded from
// the system folder the first time one of its functions is asked for, so that starting the program
// does not pay for it. Once loaded it stays loaded until the process ends, as a delay-loaded import
// does: the shell can leave windows, threads and COM objects running its code after a call returns.
#include <windows.h>

#include <string>

namespace platform {

class SystemLibrary {
 public:
  explicit SystemLibrary(std::wstring fileName) : fileName_(std::move(fileName)) {}
  SystemLibrary(const SystemLibrary&) = delete;
  SystemLibrary& operator=(const SystemLibrary&) = delete;

  // The library's function of that name, typed by its declaration:
  //   shell32.Function<decltype(::ShellExecuteW)>("ShellExecuteW")
  // Throws Exception when the library or the function cannot be had.
  template <class Declaration>
  Declaration* Function(const char* name) {
    return reinterpret_cast<Declaration*>(Address(name));
  }

 private:
  FARPROC Address(const char* name);

  std::wstring fileName_;
  HMODULE module_ = nullptr;
};

}  // namespace platform
