#pragma once
// The application object: the hidden application window that carries the taskbar button,
// the main form, the message loop, minimising, termination and the default error box.
#include <windows.h>

#include <functional>
#include <memory>
#include <string>

#include "ui/TComponent.h"
#include "ui/THintWindow.h"
#include "ui/ThreadTimer.h"

namespace ui {

class TForm;
class TControl;
class HintTracker;
class TimerSource;

class TApplication : public TComponent {
 public:
  TApplication();
  ~TApplication() override;

  // Initialises COM for this thread; Finish releases it.
  void Initialize();
  const std::wstring& Title() const { return title_; }
  void SetTitle(std::wstring title);
  HWND Handle() const { return handle_; }

  // Creates a form owned by the application; the first one becomes the main form.
  template <class T>
  void CreateForm(T*& variable) {
    variable = nullptr;
    T& form = TComponent::Create<T>(*this);
    variable = &form;
    if (!mainForm_) mainForm_ = &form;
  }
  TForm* MainForm() const { return mainForm_; }

  // Shows the main form (honouring the start-up show state) and runs the loop until the quit message.
  void Run();
  void Terminate();
  bool Terminated() const { return terminated_; }
  void Minimize();
  void Restore();

  // Waits for one message and handles it.
  void HandleMessage();
  // Handles every message already queued, then returns.
  void ProcessMessages();
  // Takes one message through the application's filters (key preview, tab, accelerators).
  void DispatchOne(MSG& msg);

  // The default error box for the exception being handled.
  void HandleException();
  void ShowException(const std::wstring& message);
  // The task-modal "Application Error" box for an error that escaped start-up.
  static void ShowStartupError();

  // Tears the application down after the loop: hides its windows and frees every form,
  // the last created first; releases COM. Returns the exit code.
  int Finish();

  // Idle work of the loop: tracks the control under the pointer, then runs OnIdle.
  void Idle();
  std::function<void()> OnIdle;

  // Hints: the window class they show in, whether they show at all, and the delays in ms from
  // the pointer's resting on a control to its hint (HintPause), from moving on to another
  // control while a hint shows (HintShortPause), and until a shown hint hides (HintHidePause).
  void SetHintWindowClass(THintWindowClass cls);
  bool ShowHint() const;
  void SetShowHint(bool on);
  int HintPause() const;
  void SetHintPause(int ms);
  int HintShortPause() const;
  void SetHintShortPause(int ms);
  int HintHidePause() const;
  void SetHintHidePause(int ms);
  THintWindow* HintWindow() const;
  void CancelHint();
  // The clock the hint delays are measured with; null puts the system's timer back.
  void SetHintTimer(std::unique_ptr<TimerSource> timer);

  // The control under the pointer as last seen: tracked on every mouse message the loop takes,
  // in the idle work, and every 100 ms while the pointer is over one of the program's controls.
  // Controls hear of it through MouseEnter and MouseLeave.
  TControl* MouseControl() const { return mouseControl_; }
  void TrackPointer(POINT screen);
  // A control is going away: forget it.
  void ControlDestroying(TControl* control);

  // Called by the main form when it is being destroyed.
  void MainFormDestroyed() { mainForm_ = nullptr; }

 private:
  static LRESULT CALLBACK WndProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp);
  LRESULT AppMessage(UINT msg, WPARAM wp, LPARAM lp);
  bool FilterKey(MSG& msg);
  void HintMouseMessage(const MSG& msg);

  HWND handle_ = nullptr;
  std::wstring title_;
  TForm* mainForm_ = nullptr;
  bool terminated_ = false;
  bool comInitialized_ = false;
  bool mainShowPending_ = false;
  std::unique_ptr<HintTracker> hints_;
  TControl* mouseControl_ = nullptr;
  ThreadTimer pointerPoll_;
};

// The one application object of the process.
extern TApplication* Application;

}  // namespace ui
