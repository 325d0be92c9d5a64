#pragma once
// What the program asks of the system beyond its windows, given to the application when it is
// made: the program passes the system's own, a test passes stand-ins that record the calls.
#include <windows.h>

#include <functional>
#include <string>

namespace platform {

struct Services {
  // Plays a WAVE resource of the program and returns when it has ended; failure is not reported.
  std::function<void(const wchar_t* resource)> playSound;
  // Hands a document (a mail link) to the shell's open call: parent window, text, show command.
  std::function<void(HWND parent, const std::wstring& document, int show)> shellOpen;
  // The machine's physical memory in bytes.
  std::function<unsigned long long()> totalPhysicalMemory;

  // The system's own.
  static Services System();
};

}  // namespace platform
