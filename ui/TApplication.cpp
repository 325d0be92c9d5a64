#include "ui/TApplication.h"

#include <objbase.h>

#include <cwchar>

#include "core/Text.h"
#include "platform/Exception.h"
#include "ui/AccessibleObject.h"
#include "ui/HintTracker.h"
#include "ui/TForm.h"
#include "ui/TScreen.h"

namespace ui {

TApplication* Application = nullptr;

namespace {
const WindowClass kAppClass{L"QENFanletApplication", 0, L"MAINICON"};

std::wstring ModuleBaseName() {
  wchar_t path[MAX_PATH] = {};
  ::GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring p(path);
  const size_t slash = p.find_last_of(L"\\/");
  if (slash != std::wstring::npos) p = p.substr(slash + 1);
  const size_t dot = p.find_last_of(L'.');
  if (dot != std::wstring::npos) p = p.substr(0, dot);
  return p;
}

}  // namespace

// The hidden application window, on the same window base as every other.
class TApplication::Window : public BaseWindow {
 public:
  explicit Window(TApplication& app) : app_(app) {}
  void Create(const std::wstring& title) {
    CreateParams params;
    params.style = WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX;
    // It takes no room on the screen; it carries the taskbar button.
    const int x = ::GetSystemMetrics(SM_CXSCREEN) / 2, y = ::GetSystemMetrics(SM_CYSCREEN) / 2;
    CreateOwn(kAppClass, params, title.c_str(), {x, y, x, y});
  }
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override { return app_.AppMessage(msg, wp, lp); }

 private:
  TApplication& app_;
};

TApplication::TApplication(platform::Services services)
    : TComponent(nullptr, L"Application"),
      services_(std::move(services)),
      window_(std::make_unique<Window>(*this)),
      hints_(std::make_unique<HintTracker>()) {
  if (Application) throw platform::Exception(L"A second application object");
  title_ = ModuleBaseName();
  window_->Create(title_);
  Application = this;
  SetCurrent(this);
  SetIcons();
}

HWND TApplication::Handle() const { return window_->Handle(); }

void TApplication::SetIcons() {
  // The taskbar button and the task switcher show the program's icon, each size from its own image.
  HINSTANCE instance = ::GetModuleHandleW(nullptr);
  if (!::FindResourceW(instance, L"MAINICON", RT_GROUP_ICON)) return;
  const struct {
    WPARAM which;
    int cx, cy;
  } sizes[] = {{ICON_BIG, ::GetSystemMetrics(SM_CXICON), ::GetSystemMetrics(SM_CYICON)},
               {ICON_SMALL, ::GetSystemMetrics(SM_CXSMICON), ::GetSystemMetrics(SM_CYSMICON)}};
  for (const auto& s : sizes) {
    // Shared: the system keeps the icon for the life of the process.
    if (HANDLE icon = ::LoadImageW(instance, L"MAINICON", IMAGE_ICON, s.cx, s.cy, LR_SHARED)) {
      ::SendMessageW(Handle(), WM_SETICON, s.which, reinterpret_cast<LPARAM>(icon));
    }
  }
}

TApplication::~TApplication() {
  // The forms and the hint window go while the application is still whole (they tell it
  // so as they go); then its own window.
  DestroyComponents();
  SetShowHint(false);
  pointerPoll_.Stop();
  window_.reset();
  if (Application == this) Application = nullptr;
  if (Current() == this) SetCurrent(nullptr);
}

void TApplication::Initialize() {
  if (!comInitialized_) comInitialized_ = SUCCEEDED(::CoInitialize(nullptr));
}

void TApplication::SetTitle(std::wstring title) {
  title_ = std::move(title);
  ::SetWindowTextW(Handle(), title_.c_str());
}

int TApplication::StartupShowCommand() {
  STARTUPINFOW si{sizeof(si)};
  ::GetStartupInfoW(&si);
  return (si.dwFlags & STARTF_USESHOWWINDOW) ? si.wShowWindow : SW_SHOWNORMAL;
}

void TApplication::Run() { Run(StartupShowCommand()); }

void TApplication::Run(int show) {
  if (!mainForm_) return;
  terminated_ = false;  // a new loop (the program runs one; a test may run several)
  if (show == SW_SHOWMAXIMIZED) mainForm_->SetWindowState(TWindowState::wsMaximized);
  if (show == SW_SHOWMINIMIZED || show == SW_MINIMIZE || show == SW_SHOWMINNOACTIVE || show == SW_FORCEMINIMIZE) {
    // Only the taskbar button; the main form first shows when the user restores the application.
    mainShowPending_ = true;
    ::ShowWindow(Handle(), SW_SHOWMINNOACTIVE);
  } else {
    ::ShowWindow(Handle(), SW_SHOWNA);
    try {
      mainForm_->Show();
    } catch (...) {
      HandleException();
    }
  }
  while (!terminated_) HandleMessage();
}

void TApplication::Terminate() {
  if (!terminated_) ::PostQuitMessage(0);
}

void TApplication::Minimize() {
  ::ShowOwnedPopups(Handle(), FALSE);
  ::ShowWindow(Handle(), SW_MINIMIZE);
}

void TApplication::Restore() {
  ::ShowWindow(Handle(), SW_RESTORE);
  if (mainShowPending_ && mainForm_) {
    mainShowPending_ = false;
    mainForm_->Show();
    return;
  }
  ::ShowOwnedPopups(Handle(), TRUE);
  if (mainForm_ && mainForm_->Handle()) ::SetForegroundWindow(mainForm_->Handle());
}

bool TApplication::FilterKey(MSG& msg) {
  if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN && msg.message != WM_CHAR && msg.message != WM_SYSCHAR) {
    return false;
  }
  TWinControl* target = TWinControl::FromHandle(msg.hwnd);
  if (!target) return false;
  TForm* form = target->ParentForm();
  if (!form) return false;
  UINT shift = 0;
  if (::GetKeyState(VK_SHIFT) < 0) shift |= ssShift;
  if (::GetKeyState(VK_CONTROL) < 0) shift |= ssCtrl;
  if (::GetKeyState(VK_MENU) < 0) shift |= ssAlt;
  switch (msg.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: {
      WORD key = static_cast<WORD>(msg.wParam);
      if (form->PreviewKeyDown(key, shift)) return true;
      if (key == VK_TAB && !(shift & (ssCtrl | ssAlt))) {
        // The keyboard moves the focus: from now on the window shows where it is.
        ::SendMessageW(form->Handle(), WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS), 0);
        form->SelectNext(!(shift & ssShift));
        return true;
      }
      return false;
    }
    case WM_SYSCHAR:
      return form->DialogChar(static_cast<wchar_t>(msg.wParam));
    case WM_CHAR:
      if (target->WantsChars()) return false;
      if (msg.wParam == L'\t') return true;
      return form->DialogChar(static_cast<wchar_t>(msg.wParam));
    default:
      return false;
  }
}

void TApplication::DispatchOne(MSG& msg) {
  try {
    HintMouseMessage(msg);
    if (FilterKey(msg)) return;
  } catch (...) {
    HandleException();
    return;
  }
  ::TranslateMessage(&msg);
  ::DispatchMessageW(&msg);
}

void TApplication::HandleMessage() {
  MSG msg;
  if (!::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    try {
      Idle();
    } catch (...) {
      HandleException();
    }
    const BOOL r = ::GetMessageW(&msg, nullptr, 0, 0);
    if (r == 0 || r == -1) {
      terminated_ = true;
      return;
    }
  } else if (msg.message == WM_QUIT) {
    terminated_ = true;
    return;
  }
  DispatchOne(msg);
}

void TApplication::ProcessMessages() {
  MSG msg;
  while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      terminated_ = true;
      return;
    }
    DispatchOne(msg);
  }
}

void TApplication::ShowException(const std::wstring& message) {
  HWND owner = ::GetActiveWindow();
  if (!owner) owner = Handle();
  ::MessageBoxW(owner, core::ErrorBoxText(message).c_str(), title_.c_str(), MB_OK | MB_ICONERROR);
}

void TApplication::ShowStartupError() {
  const platform::ErrorInfo info = platform::DescribeCurrentException();
  wchar_t module[MAX_PATH] = {};
  ::GetModuleFileNameW(nullptr, module, MAX_PATH);
  std::wstring name(module);
  if (const size_t slash = name.find_last_of(L"\\/"); slash != std::wstring::npos) name = name.substr(slash + 1);
  wchar_t address[32];
  swprintf(address, 32, L"%p", info.address);
  std::wstring cls(info.className.begin(), info.className.end());
  const std::wstring text = L"Exception " + cls + L" in module " + name + L" at " + address + L".\n" +
                            core::ErrorBoxText(info.message);
  ::MessageBoxW(nullptr, text.c_str(), L"Application Error", MB_OK | MB_ICONERROR | MB_TASKMODAL);
}

void TApplication::HandleException() { ShowException(platform::DescribeCurrentException().message); }

int TApplication::Finish() {
  ::ShowOwnedPopups(Handle(), FALSE);
  SetShowHint(false);
  pointerPoll_.Stop();
  mouseControl_ = nullptr;
  DestroyComponents();
  mainForm_ = nullptr;
  if (comInitialized_) ::CoUninitialize();
  comInitialized_ = false;
  return 0;
}

void TApplication::Idle() {
  POINT pt;
  if (::GetCursorPos(&pt)) TrackPointer(pt);
  if (OnIdle) OnIdle();
}

namespace {
// The control of this thread under a point of the screen: a graphic control where there is one,
// else the window's own control. Nothing in a window that takes no input (behind a modal one).
TControl* ControlAtPos(POINT screen) {
  HWND wnd = ::WindowFromPoint(screen);
  if (!wnd || ::GetWindowThreadProcessId(wnd, nullptr) != ::GetCurrentThreadId()) return nullptr;
  TWinControl* w = TWinControl::FromHandle(wnd);
  if (!w || !::IsWindowEnabled(::GetAncestor(wnd, GA_ROOT))) return nullptr;
  POINT client = screen;
  ::ScreenToClient(wnd, &client);
  if (TControl* g = w->GraphicControlAt(client)) return g;
  return w;
}
}  // namespace

void TApplication::TrackPointer(POINT screen) {
  TControl* c = ControlAtPos(screen);
  if (c != mouseControl_) {
    TControl* old = mouseControl_;
    mouseControl_ = c;
    if (old) old->MouseLeave();
    if (c) c->MouseEnter();
    // Leaving the program's windows sends it no message: look again while over one of them.
    if (c && !pointerPoll_.Running()) {
      pointerPoll_.StartRepeating(100, [this] {
        POINT p;
        if (::GetCursorPos(&p)) TrackPointer(p);
      });
    } else if (!c) {
      pointerPoll_.Stop();
    }
  }
  hints_->PointerOver(Screen->ActiveForm() ? c : nullptr);
}

void TApplication::HintMouseMessage(const MSG& msg) {
  switch (msg.message) {
    case WM_MOUSEMOVE: {
      POINT pt{static_cast<short>(LOWORD(msg.lParam)), static_cast<short>(HIWORD(msg.lParam))};
      ::ClientToScreen(msg.hwnd, &pt);
      TrackPointer(pt);
      break;
    }
    case WM_NCMOUSEMOVE:
      TrackPointer({static_cast<short>(LOWORD(msg.lParam)), static_cast<short>(HIWORD(msg.lParam))});
      break;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK:
    case WM_NCLBUTTONDOWN:
    case WM_NCRBUTTONDOWN:
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      CancelHint();
      break;
    default:
      break;
  }
}

void TApplication::ControlDestroying(TControl* control) {
  if (mouseControl_ == control) {
    mouseControl_ = nullptr;
    pointerPoll_.Stop();
  }
  hints_->ControlDestroying(control);
}

bool TApplication::AccessibleMessage(TWinControl& control, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
  return AccessibleObject::HandleMessage(control, msg, wp, lp, result);
}

void TApplication::SetHintWindowClass(THintWindowClass cls) { hints_->SetWindowClass(cls); }
bool TApplication::ShowHint() const { return hints_->Enabled(); }
void TApplication::SetShowHint(bool on) { hints_->SetEnabled(on); }
int TApplication::HintPause() const { return hints_->pause; }
void TApplication::SetHintPause(int ms) { hints_->pause = ms; }
int TApplication::HintShortPause() const { return hints_->shortPause; }
void TApplication::SetHintShortPause(int ms) { hints_->shortPause = ms; }
int TApplication::HintHidePause() const { return hints_->hidePause; }
void TApplication::SetHintHidePause(int ms) { hints_->hidePause = ms; }
THintWindow* TApplication::HintWindow() const { return hints_->Window(); }
void TApplication::CancelHint() { hints_->Cancel(); }
void TApplication::SetHintTimer(std::unique_ptr<TimerSource> timer) { hints_->SetTimer(std::move(timer)); }

LRESULT TApplication::AppMessage(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_SYSCOMMAND:
      switch (wp & 0xFFF0) {
        case SC_MINIMIZE:
          Minimize();
          return 0;
        case SC_RESTORE:
          Restore();
          return 0;
        case SC_CLOSE:
          // The taskbar button's Close goes to the main form.
          if (mainForm_) ::PostMessageW(mainForm_->HandleNeeded(), WM_CLOSE, 0, 0);
          return 0;
        default:
          break;
      }
      break;
    case WM_CLOSE:
      if (mainForm_) mainForm_->Close();
      return 0;
    case WM_QUERYENDSESSION:
      // Every form is asked by its own window; asking the main form here as well would ask it twice.
      return TRUE;
    case WM_ENDSESSION:
      if (wp) Terminate();
      return 0;
    default:
      break;
  }
  return window_->DefaultHandler(msg, wp, lp);
}

}  // namespace ui
