// QENFanlet: copies one file into every first-level subfolder of a start folder.
#include <windows.h>

#include "app/FanletMain.h"
#include "ui/TApplication.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  // The command line is not read.
  try {
    ui::Application->Initialize();
    ui::Application->SetTitle(L"QENFanlet");
    ui::Application->CreateForm(frmFanletMain);
    ui::Application->Run();
  } catch (...) {
    frmFanletMain = nullptr;
    ui::TApplication::ShowStartupError();
    return 1;
  }
  return ui::Application->Finish();
}
