#include "ui/TWinControl.h"

#include <windowsx.h>

#include <algorithm>

#include "ui/ErrorSink.h"
#include "ui/Scoped.h"
#include "ui/ScreenCursors.h"
#include "ui/WindowHost.h"

namespace ui {

namespace {
const WindowClass kControlClass{L"QENFanletWindow", CS_DBLCLKS};
}  // namespace

TWinControl::TWinControl(TComponent* owner, std::wstring name) : TControl(owner, std::move(name)) {}

TWinControl::~TWinControl() {
  // Normally BeforeDestruction has done all this; not when a constructor failed half-way. Owned
  // components go first, while this is whole for them.
  DestroyComponents();
  for (TControl* c : controls_) c->parent_ = nullptr;
  DestroyHandle();
}

TWinControl* TWinControl::FromHandle(HWND wnd) { return dynamic_cast<TWinControl*>(BaseWindow::FromHandle(wnd)); }

void TWinControl::GetCreateParams(CreateParams& params) {
  params.className = nullptr;
  params.style = WS_CHILD | WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
  if (Visible()) params.style |= WS_VISIBLE;
  params.parent = Parent() ? Parent()->HandleNeeded() : nullptr;
}

HWND TWinControl::HandleNeeded() {
  if (Handle()) return Handle();
  CreateParams params;
  GetCreateParams(params);
  const RECT bounds = BoundsRect();
  HWND wnd = params.className ? CreateWrapped(params, Caption().c_str(), bounds)
                              : CreateOwn(kControlClass, params, Caption().c_str(), bounds);
  ::SendMessageW(wnd, WM_SETFONT, reinterpret_cast<WPARAM>(GetFont().Handle()), FALSE);
  CreateWnd();
  for (TControl* c : controls_) {
    if (auto* w = dynamic_cast<TWinControl*>(c)) w->HandleNeeded();
  }
  return Handle();
}

void TWinControl::BeforeDestruction() {
  DestroyHandle();
  // Child controls go first, the last inserted first, each with the controls it contains.
  while (!controls_.empty()) {
    TControl* last = controls_.back();
    TComponent::Free(last);
    if (!controls_.empty() && controls_.back() == last) RemoveControl(last);
  }
  TControl::BeforeDestruction();
}

void TWinControl::SetParent(TWinControl* parent) {
  TControl::SetParent(parent);
  if (Handle()) ::SetParent(Handle(), parent ? parent->HandleNeeded() : nullptr);
  else if (parent && parent->HandleAllocated()) HandleNeeded();
}

void TWinControl::SetBounds(int left, int top, int width, int height) {
  TControl::SetBounds(left, top, width, height);
  if (Handle()) ::SetWindowPos(Handle(), nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

void TWinControl::SetVisible(bool visible) {
  TControl::SetVisible(visible);
  if (Handle() && Parent()) ::ShowWindow(Handle(), visible ? SW_SHOWNA : SW_HIDE);
}

void TWinControl::SetColor(TColor color) {
  TControl::SetColor(color);
  for (TControl* c : controls_) c->ParentColorChanged();
}

void TWinControl::ParentColorChanged() {
  if (!ParentColor() || !Parent()) return;
  TControl::ParentColorChanged();
  for (TControl* c : controls_) c->ParentColorChanged();
}

void TWinControl::FontChanged() {
  if (Handle()) ::SendMessageW(Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(GetFont().Handle()), FALSE);
  for (TControl* c : controls_) c->ParentFontChanged();
  Invalidate();
}

void TWinControl::ScaleChanged() {
  TControl::ScaleChanged();
  for (TControl* c : controls_) c->ScaleChanged();
}

void TWinControl::Invalidate() {
  if (Handle()) ::InvalidateRect(Handle(), nullptr, FALSE);
}

void TWinControl::InsertControl(TControl* c) {
  controls_.push_back(c);
  if (auto* w = dynamic_cast<TWinControl*>(c)) tabList_.push_back(w);
}

void TWinControl::RemoveControl(TControl* c) {
  if (mouseCapture_ == c) mouseCapture_ = nullptr;
  controls_.erase(std::remove(controls_.begin(), controls_.end(), c), controls_.end());
  tabList_.erase(std::remove(tabList_.begin(), tabList_.end(), c), tabList_.end());
}

TControl* TWinControl::GraphicControlAt(POINT pt) const {
  for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) {
    TControl* c = *it;
    if (c->IsWindowed() || !c->Visible()) continue;
    RECT r = c->BoundsRect();
    if (::PtInRect(&r, pt)) return c;
  }
  return nullptr;
}

int TWinControl::TabOrder() const {
  if (!Parent()) return -1;
  const auto& list = Parent()->tabList_;
  auto it = std::find(list.begin(), list.end(), this);
  return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

void TWinControl::SetTabOrder(int order) {
  if (!Parent()) return;
  auto& list = Parent()->tabList_;
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
  order = std::clamp(order, 0, static_cast<int>(list.size()));
  list.insert(list.begin() + order, this);
}

void TWinControl::GetTabOrderList(std::vector<TWinControl*>& list) const {
  for (TWinControl* w : tabList_) {
    list.push_back(w);
    w->GetTabOrderList(list);
  }
}

TWinControl* TWinControl::FormWindow() const {
  if (!ParentForm()) return nullptr;
  const TWinControl* top = this;
  while (top->Parent()) top = top->Parent();
  return const_cast<TWinControl*>(top);
}

bool TWinControl::CanFocus() const { return Showing() && Enabled(); }

bool TWinControl::Focused() const { return Handle() && ::GetFocus() == Handle(); }

bool TWinControl::ShowsFocusCue() const {
  const TWinControl* form = FormWindow();
  return Focused() && form && form->FocusCuesShown();
}

void TWinControl::SetFocus() {
  TWinControl* form = FormWindow();
  if (form && form != this) form->SetActiveControl(this);
  HWND wnd = HandleNeeded();
  if (!form || form == this || ::GetActiveWindow() == form->Handle()) ::SetFocus(wnd);
}

bool TWinControl::DialogChar(wchar_t ch) {
  for (TControl* c : controls_) {
    auto* w = dynamic_cast<TWinControl*>(c);
    if (w && w->Showing() && w->DialogChar(ch)) return true;
  }
  return false;
}

void TWinControl::Paint(HDC dc) {
  RECT r{0, 0, Width(), Height()};
  UniqueBrush brush(::CreateSolidBrush(ColorToRGB(Color())));
  ::FillRect(dc, &r, brush.get());
}

void TWinControl::PaintTo(HDC dc) {
  const int saved = ::SaveDC(dc);
  Paint(dc);
  ::RestoreDC(dc, saved);
  for (TControl* c : controls_) {
    if (c->IsWindowed() || !c->Visible()) continue;
    const int s = ::SaveDC(dc);
    RECT r = c->BoundsRect();
    ::IntersectClipRect(dc, r.left, r.top, r.right, r.bottom);
    POINT old;
    ::OffsetViewportOrgEx(dc, r.left, r.top, &old);
    c->Paint(dc);
    ::RestoreDC(dc, s);
  }
}

void TWinControl::OnPaintMessage() {
  PaintScope paint(Handle());
  HDC dc = paint.get();
  RECT client;
  ::GetClientRect(Handle(), &client);
  const int w = std::max<LONG>(client.right, 1), h = std::max<LONG>(client.bottom, 1);
  UniqueMemDc mem(::CreateCompatibleDC(dc));
  UniqueBitmap bmp(::CreateCompatibleBitmap(dc, w, h));
  {
    ScopedSelect sel(mem.get(), bmp.get());
    PaintTo(mem.get());
    ::BitBlt(dc, 0, 0, w, h, mem.get(), 0, 0, SRCCOPY);
  }
}

bool TWinControl::OnSetCursor(WPARAM wp, LPARAM lp) {
  if (reinterpret_cast<HWND>(wp) != Handle() || LOWORD(lp) != HTCLIENT) return false;
  const ScreenCursors* screen = ScreenCursors::Current();
  TCursor cursor = screen->Cursor();
  if (cursor == crDefault) {
    POINT pt;
    ::GetCursorPos(&pt);
    ::ScreenToClient(Handle(), &pt);
    TControl* g = GraphicControlAt(pt);
    cursor = g ? g->Cursor() : Cursor();
  }
  if (cursor == crDefault) return false;
  ::SetCursor(screen->Cursors(cursor));
  return true;
}

LRESULT TWinControl::MouseMessage(UINT msg, WPARAM wp, LPARAM lp) {
  POINT pt{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
  const UINT keys = static_cast<UINT>(wp);
  TMouseButton button = TMouseButton::Left;
  bool down = false, up = false, dbl = false;
  switch (msg) {
    case WM_LBUTTONDOWN: down = true; break;
    case WM_LBUTTONDBLCLK: down = dbl = true; break;
    case WM_RBUTTONDOWN: down = true, button = TMouseButton::Right; break;
    case WM_RBUTTONDBLCLK: down = dbl = true, button = TMouseButton::Right; break;
    case WM_MBUTTONDOWN: down = true, button = TMouseButton::Middle; break;
    case WM_MBUTTONDBLCLK: down = dbl = true, button = TMouseButton::Middle; break;
    case WM_LBUTTONUP: up = true; break;
    case WM_RBUTTONUP: up = true, button = TMouseButton::Right; break;
    case WM_MBUTTONUP: up = true, button = TMouseButton::Middle; break;
    default: break;
  }
  TControl* target = mouseCapture_ ? mouseCapture_ : GraphicControlAt(pt);
  if (target) {
    POINT local{pt.x - target->Left(), pt.y - target->Top()};
    if (down) {
      mouseCapture_ = target;
      ::SetCapture(Handle());
      target->MouseDown(button, keys, local, dbl);
    } else if (up) {
      mouseCapture_ = nullptr;
      if (::GetCapture() == Handle()) ::ReleaseCapture();
      target->MouseUp(button, keys, local);
    } else {
      target->MouseMove(keys, local);
    }
    return 0;
  }
  if (down) MouseDown(button, keys, pt, dbl);
  else if (up) MouseUp(button, keys, pt);
  else MouseMove(keys, pt);
  return DefaultHandler(msg, wp, lp);
}

void TWinControl::OnCaptureChanged(HWND newCapture) {
  if (newCapture == Handle()) return;
  // A graphic child held the mouse through this window: it has lost it too.
  if (TControl* held = mouseCapture_) {
    mouseCapture_ = nullptr;
    held->CaptureLost();
  }
  CaptureLost();
}

void TWinControl::OnCancelMode() {
  // Ends a press or drag held by this window or one inside it; the capture's loss reaches its
  // holder as WM_CAPTURECHANGED.
  HWND capture = ::GetCapture();
  if (capture && (capture == Handle() || ::IsChild(Handle(), capture))) ::ReleaseCapture();
}

LRESULT TWinControl::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  if (WindowHost* host = WindowHost::Current()) {
    if (LRESULT r = 0; host->AccessibleMessage(*this, msg, wp, lp, r)) return r;
  }
  switch (msg) {
    case WM_ERASEBKGND:
      if (!OwnPainting()) break;
      return 1;
    case WM_PAINT:
      if (!OwnPainting()) break;
      OnPaintMessage();
      return 0;
    case WM_PRINTCLIENT:
      if (!OwnPainting()) break;
      PaintTo(reinterpret_cast<HDC>(wp));
      return 0;
    case WM_SETCURSOR:
      if (OnSetCursor(wp, lp)) return TRUE;
      break;
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
      if (TWinControl* child = FromHandle(reinterpret_cast<HWND>(lp))) {
        if (HBRUSH brush = child->CtlColor(reinterpret_cast<HDC>(wp))) return reinterpret_cast<LRESULT>(brush);
      }
      break;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
    case WM_RBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
    case WM_MBUTTONUP:
      return MouseMessage(msg, wp, lp);
    case WM_CAPTURECHANGED:
      OnCaptureChanged(reinterpret_cast<HWND>(lp));
      break;
    case WM_CANCELMODE:
      OnCancelMode();
      break;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: {
      WORD key = static_cast<WORD>(wp);
      KeyDown(key);
      if (key == 0) return 0;
      break;
    }
    case WM_KEYUP:
    case WM_SYSKEYUP: {
      WORD key = static_cast<WORD>(wp);
      KeyUp(key);
      if (key == 0) return 0;
      break;
    }
    case WM_SETFOCUS:
      if (TWinControl* form = FormWindow(); form && form != this) form->SetActiveControl(this);
      {
        const LRESULT r = DefaultHandler(msg, wp, lp);
        DoEnter();
        return r;
      }
    case WM_KILLFOCUS: {
      const LRESULT r = DefaultHandler(msg, wp, lp);
      DoExit();
      return r;
    }
    default:
      break;
  }
  return DefaultHandler(msg, wp, lp);
}

bool TWinControl::Describe(AccessibleInfo& info) const {
  info.role = ROLE_SYSTEM_CLIENT;
  info.name = Caption();
  return true;
}

int TWinControl::AddMessageObserver(MessageObserver observer) {
  const int id = nextObserverId_++;
  observers_.push_back(std::make_shared<Observer>(Observer{id, std::move(observer)}));
  return id;
}

void TWinControl::RemoveMessageObserver(int id) {
  for (auto it = observers_.begin(); it != observers_.end(); ++it) {
    if ((*it)->id == id) {
      (*it)->removed = true;  // a notification in progress skips it from now on
      observers_.erase(it);
      return;
    }
  }
}

void TWinControl::BeforeMessage(UINT msg, WPARAM wp, LPARAM lp) {
  if (observers_.empty()) return;
  // A copy: an observer may add or remove observers while it runs.
  const std::vector<std::shared_ptr<Observer>> list = observers_;
  for (const auto& o : list) {
    if (o->removed) continue;
    // One failing observer neither keeps the message from the window nor from the others.
    try {
      o->notify(msg, wp, lp);
    } catch (...) {
      ErrorSink::ReportCurrent();
    }
  }
}

}  // namespace ui
