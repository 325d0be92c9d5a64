#pragma once
// The program body: makes the screen and application objects, names the application, builds
// the main window, runs the loop and tears everything down; returns the exit code. It reads no
// command line and no environment.
#include "ui/TApplication.h"
#include "ui/TScreen.h"

template <class TMainForm>
int ProgramBody(TMainForm*& mainForm) {
  try {
    ui::TScreen screen;
    ui::TApplication application;
    try {
      application.Initialize();
      application.SetTitle(L"QENFanlet");
      application.CreateForm(mainForm);
      application.Run();
    } catch (...) {
      mainForm = nullptr;
      ui::TApplication::ShowStartupError();
      return 1;
    }
    return application.Finish();
  } catch (...) {
    // Not even the application window could be made.
    ui::TApplication::ShowStartupError();
    return 1;
  }
}
