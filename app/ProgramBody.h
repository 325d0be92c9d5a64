#pragma once
// The program body: names the application, builds the main window, runs the loop and tears
// everything down; returns the exit code. It reads no command line and no environment.
#include "ui/TApplication.h"

template <class TMainForm>
int ProgramBody(TMainForm*& mainForm) {
  try {
    ui::Application->Initialize();
    ui::Application->SetTitle(L"QENFanlet");
    ui::Application->CreateForm(mainForm);
    ui::Application->Run();
  } catch (...) {
    mainForm = nullptr;
    ui::TApplication::ShowStartupError();
    return 1;
  }
  return ui::Application->Finish();
}
