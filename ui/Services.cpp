#include "ui/Services.h"

#include <mmsystem.h>
#include <shellapi.h>

#include "ui/SystemLibrary.h"

namespace ui {

Services Services::System() {
  Services s;
  // No SND_ASYNC: the caller waits until the sound has ended.
  s.playSound = [](const wchar_t* resource) { ::PlaySoundW(resource, nullptr, SND_RESOURCE); };
  s.shellOpen = [](HWND parent, const std::wstring& document, int show) {
    // The shell is loaded at the first document handed to it, not when the program starts.
    SystemLibrary shell32(L"shell32.dll");
    shell32.Function<decltype(::ShellExecuteW)>("ShellExecuteW")(parent, nullptr, document.c_str(), nullptr, nullptr,
                                                                 show);
  };
  s.totalPhysicalMemory = [] {
    // The 64-bit call: the 32-bit one stops counting at 4 GB.
    MEMORYSTATUSEX status{};
    status.dwLength = sizeof(status);
    ::GlobalMemoryStatusEx(&status);
    return static_cast<unsigned long long>(status.ullTotalPhys);
  };
  return s;
}

}  // namespace ui
