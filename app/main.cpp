// QENFanlet: copies one file into every first-level subfolder of a start folder.
#include <windows.h>

#include "app/FanletMain.h"
#include "app/ProgramBody.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  const int exitCode = ProgramBody(frmFanletMain);
  // All that the program's end must do is done: the settings are written and COM is released.
  // What is left (the hidden application window, the framework's objects, the run-time's own
  // clean-up) goes with the process, which removes it faster than destroying it piece by piece.
  ::ExitProcess(static_cast<UINT>(exitCode));
}
