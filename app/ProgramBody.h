#pragma once
// The program body: makes the screen and application objects, sends errors to the error box, names the application, builds
// the main window, runs the loop and tears the windows down; returns the exit code. It reads no
// command line and no environment.
#include <windows.h>

#include "ui/ErrorSink.h"
#include "ui/TApplication.h"
#include "ui/TScreen.h"

// `end`, when given, receives the exit code while the screen and application objects still
// exist, so that a program can end its process there and leave what is left to go with it.
template <class TMainForm>
int ProgramBody(TMainForm*& mainForm, void (*end)(UINT exitCode) = nullptr) {
  int exitCode = 1;
  try {
    ui::TScreen screen;
    ui::TApplication application;
    // An error that reaches a window of the program is shown in the default error box.
    const ui::ErrorSink errors([&application] { application.HandleException(); });
    try {
      application.Initialize();
      application.SetTitle(L"QENFanlet");
      application.CreateForm(mainForm);
      application.Run();
      exitCode = application.Finish();
    } catch (...) {
      mainForm = nullptr;
      ui::TApplication::ShowStartupError();
      exitCode = 1;
    }
    if (end) end(static_cast<UINT>(exitCode));
  } catch (...) {
    // Not even the application window could be made.
    ui::TApplication::ShowStartupError();
  }
  return exitCode;
}
