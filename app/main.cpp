// QENFanlet: copies one file into every first-level subfolder of a start folder.
#include <windows.h>

#include "app/FanletMain.h"
#include "app/ProgramBody.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) { return ProgramBody(frmFanletMain); }
