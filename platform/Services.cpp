#include "platform/Services.h"

#include <mmsystem.h>
#include <shellapi.h>

#include <memory>

#include "platform/Exception.h"
#include "platform/SystemLibrary.h"

namespace platform {

Services Services::System() {
  Services s;
  // The sound library is loaded from the system folder at the first sound, not imported: it is
  // not one of the libraries that Windows only ever takes from there, so an import of it would
  // load a file of that name lying beside the program.
  auto winmm = std::make_shared<SystemLibrary>(L"winmm.dll");
  s.playSound = [winmm](const wchar_t* resource) {
    try {
      // No SND_ASYNC: the caller waits until the sound has ended.
      winmm->Function<decltype(::PlaySoundW)>("PlaySoundW")(resource, nullptr, SND_RESOURCE);
    } catch (const Exception&) {
      // A sound that cannot play is not reported, as PlaySoundW's own failures are not.
    }
  };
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

}  // namespace platform
