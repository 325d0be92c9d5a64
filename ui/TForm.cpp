#include "ui/TForm.h"

#include "core/DpiScale.h"
#include "ui/Dpi.h"
#include "ui/ErrorSink.h"
#include "ui/TaskWindowsDisabler.h"
#include "ui/WindowHost.h"

namespace ui {

// Laid out for the primary display until the window exists and Windows tells its own DPI.
TForm::TForm(TComponent* owner, std::wstring name) : TWinControl(owner, std::move(name)), dpi_(Dpi::OfSystem()) {
  SetVisible(false);
  GetFont().SetDpi(dpi_);
}

TForm::~TForm() {
  // Normally BeforeDestruction has freed them; when a form's building failed half-way, they go
  // here, while the form is still a form that they may speak to as they go (the title strip
  // stops following it).
  DestroyComponents();
}

void TForm::GetCreateParams(CreateParams& params) {
  params.className = nullptr;
  // Borderless: the frame and title strip are drawn by the window itself.
  params.style = WS_POPUP | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX;
  params.exStyle = 0;
  params.parent = WindowHost::Current()->Handle();
}

void TForm::CreateWnd() {
  TWinControl::CreateWnd();
  ScaleTo(Dpi::OfWindow(Handle()));
}

void TForm::ApplyLayoutBounds() {
  if (!LayoutBounds()) return;
  const RECT& d = *LayoutBounds();
  RECT now{d.left, d.top, 0, 0};
  if (Handle()) ::GetWindowRect(Handle(), &now);
  SetBounds(now.left, now.top, core::ScaleToDpi(d.right - d.left, dpi_), core::ScaleToDpi(d.bottom - d.top, dpi_));
}

void TForm::ScaleTo(int dpi) {
  if (dpi <= 0 || dpi == dpi_) return;
  dpi_ = dpi;
  ScaleChanged();
  if (Handle()) ::RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_ALLCHILDREN);
}

void TForm::OnDpiChanged(int dpi, const RECT& suggested) {
  ScaleTo(dpi);
  // The system's rectangle keeps the window under the pointer while it is dragged across.
  SetBounds(suggested.left, suggested.top, suggested.right - suggested.left, suggested.bottom - suggested.top);
}

bool TForm::OnGetDpiScaledSize(int dpi, SIZE& size) const {
  // The size the layout has at that DPI, by the program's own rule, rather than the system's.
  if (!LayoutBounds()) return false;
  const RECT& d = *LayoutBounds();
  size = {core::ScaleToDpi(d.right - d.left, dpi), core::ScaleToDpi(d.bottom - d.top, dpi)};
  return true;
}

void TForm::SetCaption(std::wstring caption) {
  TControl::SetCaption(caption);
  if (Handle()) ::SetWindowTextW(Handle(), Caption().c_str());
}

TWindowState TForm::WindowState() const {
  if (Handle()) {
    if (::IsIconic(Handle())) return TWindowState::wsMinimized;
    if (::IsZoomed(Handle())) return TWindowState::wsMaximized;
  }
  return windowState_;
}

void TForm::SetWindowState(TWindowState s) {
  windowState_ = s;
  if (Handle() && ::IsWindowVisible(Handle())) {
    ::ShowWindow(Handle(), s == TWindowState::wsMaximized   ? SW_SHOWMAXIMIZED
                           : s == TWindowState::wsMinimized ? SW_SHOWMINIMIZED
                                                            : SW_SHOWNORMAL);
  }
}

void TForm::SetActiveControl(TWinControl* c) {
  if (c == this) c = nullptr;
  activeControl_ = c;
}

void TForm::DoCreate() {
  if (OnCreate) OnCreate(*this);
}

void TForm::CenterOnScreen() {
  const int sw = ::GetSystemMetrics(SM_CXSCREEN), sh = ::GetSystemMetrics(SM_CYSCREEN);
  SetBounds((sw - Width()) / 2, (sh - Height()) / 2, Width(), Height());
}

void TForm::Show() {
  HandleNeeded();
  if (::IsWindowVisible(Handle())) {
    ::SetForegroundWindow(Handle());
    return;
  }
  // OnShow comes before the window appears on the screen.
  if (OnShow) OnShow(*this);
  if (position_ == TPosition::poScreenCenter || position_ == TPosition::poDesktopCenter) CenterOnScreen();
  TControl::SetVisible(true);
  const int cmd = windowState_ == TWindowState::wsMaximized   ? SW_SHOWMAXIMIZED
                  : windowState_ == TWindowState::wsMinimized ? SW_SHOWMINIMIZED
                                                              : SW_SHOWNORMAL;
  ::ShowWindow(Handle(), cmd);
  ::SetForegroundWindow(Handle());
  ::SetActiveWindow(Handle());
  if (activeControl_ && activeControl_->CanFocus()) ::SetFocus(activeControl_->HandleNeeded());
  ::UpdateWindow(Handle());
}

void TForm::Hide() {
  TControl::SetVisible(false);
  if (Handle()) ::ShowWindow(Handle(), SW_HIDE);
}

bool TForm::CloseQuery() {
  bool canClose = true;
  if (OnCloseQuery) OnCloseQuery(*this, canClose);
  return canClose;
}

void TForm::Close() {
  if (modal_) {
    modalResult_ = mrCancel;
    return;
  }
  if (!CloseQuery()) return;
  if (WindowHost::Current()->MainForm() == this) WindowHost::Current()->Terminate();
  else Hide();
}

TModalResult TForm::ShowModal() {
  struct ModalScope {
    TForm& form;
    TaskWindowsDisabler disabled;
    explicit ModalScope(TForm& f) : form(f), disabled(f.Handle()) { form.modal_ = true; }
    ~ModalScope() {
      form.modal_ = false;
      form.Hide();
    }
  };
  HandleNeeded();
  modalResult_ = mrNone;
  {
    ModalScope scope(*this);
    Show();
    while (modalResult_ == mrNone) {
      // A terminating application ends the modal run as if it were cancelled.
      if (WindowHost::Current()->Terminated()) {
        modalResult_ = mrCancel;
        break;
      }
      WindowHost::Current()->HandleMessage();
    }
  }
  return modalResult_;
}

void TForm::UpdateFocusCues(WORD action, WORD flags) {
  if (!(flags & UISF_HIDEFOCUS) || (action != UIS_SET && action != UIS_CLEAR)) return;
  const bool shown = action == UIS_CLEAR;
  if (focusCuesShown_ == shown) return;
  focusCuesShown_ = shown;
  HWND focus = ::GetFocus();
  if (TWinControl* c = TWinControl::FromHandle(focus); c && ::IsChild(Handle(), focus)) c->Invalidate();
}

void TForm::SelectNext(bool forward) {
  std::vector<TWinControl*> list;
  GetTabOrderList(list);
  if (list.empty()) return;
  const int n = static_cast<int>(list.size());
  int start = -1;
  HWND focus = ::GetFocus();
  for (int i = 0; i < n; ++i) {
    if (list[i]->Handle() == focus || (activeControl_ == list[i] && start < 0)) start = i;
  }
  int i = start;
  for (int step = 0; step < n; ++step) {
    if (i < 0) i = forward ? 0 : n - 1;
    else i = forward ? (i + 1) % n : (i + n - 1) % n;
    TWinControl* c = list[i];
    if (c->TabStop() && c->CanFocus()) {
      c->SetFocus();
      return;
    }
  }
}

bool TForm::PreviewKeyDown(WORD& key, UINT shift) {
  if (!keyPreview_ || !OnKeyDown) return false;
  OnKeyDown(*this, key, shift);
  return key == 0;
}

void TForm::Paint(HDC dc) {
  TWinControl::Paint(dc);
  if (!OnPaint) return;
  struct CanvasScope {
    HDC& canvas;
    HDC previous;
    CanvasScope(HDC& c, HDC dc) : canvas(c), previous(c) { canvas = dc; }
    ~CanvasScope() { canvas = previous; }
  } scope(canvas_, dc);
  OnPaint(*this);
}

void TForm::Activated(bool active) {
  if (active) {
    if (activeControl_ && activeControl_->CanFocus()) ::SetFocus(activeControl_->HandleNeeded());
    if (OnActivate) OnActivate(*this);
  } else {
    if (OnDeactivate) OnDeactivate(*this);
  }
}

LRESULT TForm::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_ACTIVATE: {
      // The system sends only these three states; any other value is no activation change.
      const WORD state = LOWORD(wp);
      if (state != WA_INACTIVE && state != WA_ACTIVE && state != WA_CLICKACTIVE) return 0;
      const LRESULT r = DefaultHandler(msg, wp, lp);
      Activated(state != WA_INACTIVE);
      return r;
    }
    case WM_CLOSE:
      Close();
      return 0;
    case WM_DPICHANGED:
      OnDpiChanged(HIWORD(wp), *reinterpret_cast<const RECT*>(lp));
      return 0;
    case Dpi::kGetScaledSizeMessage:
      return OnGetDpiScaledSize(static_cast<int>(wp), *reinterpret_cast<SIZE*>(lp)) ? TRUE : FALSE;
    case WM_CHANGEUISTATE:
      // This window is the top of its tree: the change applies to it and all it contains.
      ::SendMessageW(Handle(), WM_UPDATEUISTATE, wp, 0);
      return 0;
    case WM_UPDATEUISTATE:
      UpdateFocusCues(LOWORD(wp), HIWORD(wp));
      break;
    case WM_QUERYENDSESSION:
      return CloseQuery() ? TRUE : FALSE;
    case WM_SYSCOMMAND:
      if ((wp & 0xFFF0) == SC_MINIMIZE && WindowHost::Current()->MainForm() == this) {
        WindowHost::Current()->Minimize();
        return 0;
      }
      break;
    default:
      break;
  }
  return TWinControl::HandleMessage(msg, wp, lp);
}

bool TForm::Describe(AccessibleInfo& info) const {
  info.role = modal_ ? ROLE_SYSTEM_DIALOG : ROLE_SYSTEM_CLIENT;
  info.name = Caption();
  return true;
}

void TForm::BeforeDestruction() {
  // Hidden first, then OnDestroy while every control still holds its value,
  // then the system windows, then the controls and components.
  Hide();
  if (OnDestroy) {
    try {
      OnDestroy(*this);
    } catch (...) {
      ErrorSink::ReportCurrent();
    }
  }
  if (WindowHost::Current()->MainForm() == this) WindowHost::Current()->MainFormDestroyed();
  TWinControl::BeforeDestruction();
}

}  // namespace ui
