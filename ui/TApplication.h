#pragma once
// The application object: the hidden application window that carries the taskbar button,
// the main form, the message loop, minimising, termination and the default error box.
#include <windows.h>

#include <functional>
#include <memory>
#include <new>
#include <string>

#include "platform/Services.h"
#include "ui/TComponent.h"
#include "ui/THintWindow.h"
#include "ui/ThreadTimer.h"
#include "ui/WindowHost.h"

namespace ui {

class TForm;
class TControl;
class HintTracker;
class TimerSource;

// The program body makes the one application object (after the screen object) and it is
// `Application` for as long as it lives.
class TApplication : public TComponent, public WindowHost {
 public:
  explicit TApplication(platform::Services services = platform::Services::System());
  ~TApplication() override;

  // What the program asks of the system beyond its windows (sounds, the shell, memory).
  const platform::Services& GetServices() const { return services_; }
  void SetServices(platform::Services services) { services_ = std::move(services); }

  // Initialises COM for this thread; Finish releases it.
  void Initialize();
  const std::wstring& Title() const { return title_; }
  void SetTitle(std::wstring title);
  HWND Handle() const override;

  // Creates a form owned by the application; the first one becomes the main form. The variable
  // refers to the form while it is being built (its own start-up code may use it), and is null
  // again when building fails.
  template <class T>
  void CreateForm(T*& variable) {
    static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);
    void* storage = ::operator new(sizeof(T));
    variable = static_cast<T*>(storage);
    T* form = nullptr;
    try {
      form = ::new (storage) T(this);
    } catch (...) {
      variable = nullptr;
      ::operator delete(storage);
      throw;
    }
    variable = form;
    InsertComponent(ComponentPtr(form));
    if (!mainForm_) mainForm_ = form;
  }
  TForm* MainForm() const override { return mainForm_; }

  // Shows the main form as the start-up show state asks and runs the loop until the quit message.
  void Run();
  // The same with a given show command (SW_...): a minimised one leaves only the taskbar button,
  // and the main form is first shown when the application is restored.
  void Run(int showCommand);
  // The show command that the process was started with (SW_SHOWNORMAL when none was given).
  static int StartupShowCommand();
  void Terminate() override;
  bool Terminated() const override { return terminated_; }
  void Minimize() override;
  void Restore();

  // Waits for one message and handles it.
  void HandleMessage() override;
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
  void ControlDestroying(TControl* control) override;

  // Called by the main form when it is being destroyed.
  void MainFormDestroyed() override { mainForm_ = nullptr; }

 private:
  class Window;
  bool AccessibleMessage(TWinControl& control, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;
  LRESULT AppMessage(UINT msg, WPARAM wp, LPARAM lp);
  void SetIcons();
  bool FilterKey(MSG& msg);
  void HintMouseMessage(const MSG& msg);

  platform::Services services_;
  std::unique_ptr<Window> window_;
  std::wstring title_;
  TForm* mainForm_ = nullptr;
  bool terminated_ = false;
  bool comInitialized_ = false;
  bool mainShowPending_ = false;
  std::unique_ptr<HintTracker> hints_;
  TControl* mouseControl_ = nullptr;
  ThreadTimer pointerPoll_;
};

// The application object while it exists; null before the program body makes it.
extern TApplication* Application;

}  // namespace ui
