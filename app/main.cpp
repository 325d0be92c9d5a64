// QENFanlet: copies one file into every first-level subfolder of a start folder.
#include <windows.h>

#include "app/FanletMain.h"
#include "app/ProgramBody.h"
#include "platform/LibrarySearch.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  platform::SearchLibrariesInSystemFolderOnly();
  // All that the program's end must do is done when the body hands over the exit code: the
  // settings are written and COM is released. What is left (the hidden application window, the
  // framework's objects, the run-time's own clean-up) goes with the process, which removes it
  // faster than destroying it piece by piece.
  return ProgramBody(frmFanletMain, [](UINT exitCode) { ::ExitProcess(exitCode); });
}
