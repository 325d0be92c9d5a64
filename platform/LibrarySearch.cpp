#include "platform/LibrarySearch.h"

#include <windows.h>

namespace platform {

bool SearchLibrariesInSystemFolderOnly() {
  // Looked up rather than imported: where Windows 7 lacks its update, an import of it would stop
  // the program from starting at all. kernel32 is always loaded.
  using SetDefaultDllDirectoriesCall = BOOL WINAPI(DWORD);
  const HMODULE kernel32 = ::GetModuleHandleW(L"kernel32.dll");
  if (!kernel32) return false;
  auto* setDefault =
      reinterpret_cast<SetDefaultDllDirectoriesCall*>(::GetProcAddress(kernel32, "SetDefaultDllDirectories"));
  return setDefault && setDefault(LOAD_LIBRARY_SEARCH_SYSTEM32) != FALSE;
}

}  // namespace platform
