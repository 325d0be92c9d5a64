// A library that stands in for one planted beside a program under the name of a system library
// (support/PlantedLibrary.def gives it the functions that the programs once imported). Whenever a
// process loads it, it leaves "<its own path>.loaded" beside itself, so a test sees that its code
// ran even after the process has ended.
#include <windows.h>

extern "C" BOOL WINAPI DllMain(HINSTANCE self, DWORD reason, LPVOID) {
  if (reason != DLL_PROCESS_ATTACH) return TRUE;
  wchar_t path[MAX_PATH + 16];
  const DWORD n = ::GetModuleFileNameW(self, path, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return TRUE;
  ::lstrcpyW(path + n, L".loaded");
  HANDLE marker = ::CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (marker != INVALID_HANDLE_VALUE) ::CloseHandle(marker);
  return TRUE;
}

// Do nothing and fail, as a planted library's own code would instead of the real work.
extern "C" BOOL WINAPI PlantedPlaySoundW(const wchar_t*, HMODULE, DWORD) { return FALSE; }
extern "C" BOOL WINAPI PlantedTransparentBlt(HDC, int, int, int, int, HDC, int, int, int, int, UINT) { return FALSE; }
