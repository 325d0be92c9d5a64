#include "ui/AccessibleObject.h"

#include <algorithm>

#include "platform/SystemLibrary.h"
#include "ui/TLabel.h"
#include "ui/TWinControl.h"

namespace ui {

namespace {

// A default action runs after the client's call has returned: a command may open a modal
// window, and a screen reader waiting on its call meanwhile would fall silent.
UINT DefaultActionMessage() {
  static const UINT message = ::RegisterWindowMessageW(L"QENFanlet.AccessibleDefaultAction");
  return message;
}

std::vector<TControl*> ExposedChildren(const TWinControl& parent) {
  std::vector<TControl*> list;
  for (TControl* c : parent.Controls()) {
    AccessibleInfo info;
    if (c->Describe(info)) list.push_back(c);
  }
  return list;
}

bool IsSelf(const VARIANT& v) { return v.vt == VT_I4 && v.lVal == CHILDID_SELF; }

VARIANT ChildId(long id) {
  VARIANT v{};
  v.vt = VT_I4;
  v.lVal = id;
  return v;
}

void Clear(VARIANT* v) { v->vt = VT_EMPTY; }

// Texts go to the client as BSTRs, from oleaut32, which is loaded when a client first asks.
HRESULT ReturnText(const std::wstring& text, BSTR* out) {
  try {
    platform::SystemLibrary oleaut32(L"oleaut32.dll");
    *out = oleaut32.Function<decltype(::SysAllocStringLen)>("SysAllocStringLen")(text.data(),
                                                                                  static_cast<UINT>(text.size()));
  } catch (...) {
    *out = nullptr;
  }
  return *out ? S_OK : E_OUTOFMEMORY;
}

RECT ScreenRect(const TControl& c) {
  RECT r{};
  if (auto* w = dynamic_cast<const TWinControl*>(&c); w && w->Handle()) {
    ::GetWindowRect(w->Handle(), &r);
  } else if (c.Parent() && c.Parent()->Handle()) {
    r = c.BoundsRect();
    ::MapWindowPoints(c.Parent()->Handle(), nullptr, reinterpret_cast<POINT*>(&r), 2);
  }
  return r;
}

}  // namespace

bool AccessibleObject::Describe(const TControl& c, AccessibleInfo& info) {
  info = AccessibleInfo{};
  if (!c.Describe(info)) return false;
  if (!c.AccessibleName().empty()) {
    info.name = c.AccessibleName();
  } else if (info.name.empty() && c.Parent()) {
    // Named by the label that stands for it, as a field is named by the text before it.
    for (TControl* sibling : c.Parent()->Controls()) {
      auto* label = dynamic_cast<TLabel*>(sibling);
      if (label && label->FocusControl() == &c) info.name = label->Caption();
    }
  }
  if (info.description.empty() && c.ShowHint()) info.description = c.Hint();
  if (auto* w = dynamic_cast<const TWinControl*>(&c); w && w->Handle()) {
    if (!::IsWindowVisible(w->Handle())) info.state |= STATE_SYSTEM_INVISIBLE;
    if (!::IsWindowEnabled(w->Handle())) info.state |= STATE_SYSTEM_UNAVAILABLE;
    if (::GetFocus() == w->Handle()) info.state |= STATE_SYSTEM_FOCUSED;
  } else if (!c.Showing()) {
    info.state |= STATE_SYSTEM_INVISIBLE;
  }
  return true;
}

bool AccessibleObject::HandleMessage(TWinControl& control, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
  if (msg == DefaultActionMessage()) {
    result = 0;
    TControl* target = &control;
    if (wp != CHILDID_SELF) {
      const std::vector<TControl*> children = ExposedChildren(control);
      if (wp > children.size()) return true;
      target = children[wp - 1];
    }
    target->DoDefaultAction();
    return true;
  }
  if (msg != WM_GETOBJECT || static_cast<LONG>(static_cast<DWORD>(lp)) != OBJID_CLIENT) return false;
  try {
    platform::SystemLibrary oleacc(L"oleacc.dll");
    auto* lresultFromObject = oleacc.Function<decltype(::LresultFromObject)>("LresultFromObject");
    auto* object = new AccessibleObject(control);
    result = lresultFromObject(__uuidof(IAccessible), wp, static_cast<IAccessible*>(object));
    object->Release();
    // A failure is a negative HRESULT; the window's default handling answers instead.
    return result > 0;
  } catch (...) {
    // Without oleacc the system's default answer stands.
    return false;
  }
}

AccessibleObject::AccessibleObject(TWinControl& control) : wnd_(control.Handle()), control_(&control) {}

TWinControl* AccessibleObject::Control() const {
  // The window is still there and still the control's: the control is alive.
  TWinControl* live = TWinControl::FromHandle(wnd_);
  return live == control_ ? live : nullptr;
}

TControl* AccessibleObject::Element(const VARIANT& child, HRESULT& hr) const {
  TWinControl* control = Control();
  if (!control) {
    hr = CO_E_OBJNOTCONNECTED;
    return nullptr;
  }
  if (child.vt != VT_I4) {
    hr = E_INVALIDARG;
    return nullptr;
  }
  if (child.lVal == CHILDID_SELF) return control;
  const std::vector<TControl*> children = ExposedChildren(*control);
  if (child.lVal < 1 || child.lVal > static_cast<long>(children.size())) {
    hr = E_INVALIDARG;
    return nullptr;
  }
  return children[static_cast<size_t>(child.lVal - 1)];
}

IDispatch* AccessibleObject::ObjectOf(TControl& element) {
  auto* w = dynamic_cast<TWinControl*>(&element);
  if (!w || !w->Handle()) return nullptr;
  return new AccessibleObject(*w);
}

HRESULT STDMETHODCALLTYPE AccessibleObject::QueryInterface(REFIID riid, void** out) {
  if (!out) return E_POINTER;
  if (riid == IID_IUnknown || riid == IID_IDispatch || riid == __uuidof(IAccessible)) {
    *out = static_cast<IAccessible*>(this);
    AddRef();
    return S_OK;
  }
  if (riid == IID_IOleWindow) {
    *out = static_cast<IOleWindow*>(this);
    AddRef();
    return S_OK;
  }
  *out = nullptr;
  return E_NOINTERFACE;
}

ULONG STDMETHODCALLTYPE AccessibleObject::AddRef() { return static_cast<ULONG>(::InterlockedIncrement(&refs_)); }

ULONG STDMETHODCALLTYPE AccessibleObject::Release() {
  const LONG n = ::InterlockedDecrement(&refs_);
  if (n == 0) delete this;
  return static_cast<ULONG>(n);
}

HRESULT STDMETHODCALLTYPE AccessibleObject::GetWindow(HWND* wnd) {
  if (!wnd) return E_POINTER;
  *wnd = Control() ? wnd_ : nullptr;
  return *wnd ? S_OK : CO_E_OBJNOTCONNECTED;
}

HRESULT STDMETHODCALLTYPE AccessibleObject::GetTypeInfoCount(UINT* count) {
  if (!count) return E_POINTER;
  *count = 0;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE AccessibleObject::GetTypeInfo(UINT, LCID, ITypeInfo** info) {
  if (info) *info = nullptr;
  return E_NOTIMPL;
}
HRESULT STDMETHODCALLTYPE AccessibleObject::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) {
  return E_NOTIMPL;
}
HRESULT STDMETHODCALLTYPE AccessibleObject::Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                                                   UINT*) {
  return E_NOTIMPL;
}

HRESULT STDMETHODCALLTYPE AccessibleObject::get_accParent(IDispatch** parent) {
  if (!parent) return E_POINTER;
  *parent = nullptr;
  TWinControl* control = Control();
  if (!control) return CO_E_OBJNOTCONNECTED;
  if (TWinControl* p = control->Parent(); p && p->Handle()) {
    *parent = new AccessibleObject(*p);
    return S_OK;
  }
  // A window of its own: its parent is the system's object of the window.
  try {
    platform::SystemLibrary oleacc(L"oleacc.dll");
    auto* fromWindow = oleacc.Function<decltype(::AccessibleObjectFromWindow)>("AccessibleObjectFromWindow");
    void** out = reinterpret_cast<void**>(parent);
    if (SUCCEEDED(fromWindow(wnd_, static_cast<DWORD>(OBJID_WINDOW), IID_IDispatch, out))) return S_OK;
  } catch (...) {
  }
  *parent = nullptr;
  return S_FALSE;
}

HRESULT STDMETHODCALLTYPE AccessibleObject::get_accChildCount(long* count) {
  if (!count) return E_POINTER;
  *count = 0;
  TWinControl* control = Control();
  if (!control) return CO_E_OBJNOTCONNECTED;
  *count = static_cast<long>(ExposedChildren(*control).size());
  return S_OK;
}

HRESULT STDMETHODCALLTYPE AccessibleObject::get_accChild(VARIANT child, IDispatch** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  HRESULT hr = S_OK;
  TControl* element = Element(child, hr);
  if (!element) return hr;
  if (IsSelf(child)) return E_INVALIDARG;
  // A window-less child is a simple element, known by its id only.
  *out = ObjectOf(*element);
  return *out ? S_OK : S_FALSE;
}

HRESULT AccessibleObject::Text(VARIANT child, BSTR* out, std::wstring AccessibleInfo::*field, bool emptyIsValue) const {
  if (!out) return E_POINTER;
  *out = nullptr;
  HRESULT hr = S_OK;
  TControl* element = Element(child, hr);
  if (!element) return hr;
  AccessibleInfo info;
  Describe(*element, info);
  const std::wstring& text = info.*field;
  if (text.empty() && !emptyIsValue) return S_FALSE;
  return ReturnText(text, out);
}

HRESULT STDMETHODCALLTYPE AccessibleObject::get_accName(VARIANT child, BSTR* name) {
  return Text(child, name, &AccessibleInfo::name);
}

HRESULT STDMETHODCALLTYPE AccessibleObject::get_accValue(VARIANT child, BSTR* value) {
  // An empty edit box has a value: no text.
  HRESULT hr = S_OK;
  TControl* element = value ? Element(child, hr) : nullptr;
  AccessibleInfo info;
  const bool text = element && Describe(*element, info) && info.role == ROLE_SYSTEM_TEXT;
  return Text(child, value, &AccessibleInfo::value, text);
}

HRESULT STDMETHODCALLTYPE AccessibleObject::get_accDescription(VARIANT child, BSTR* description) {
  return Text(child, description, &AccessibleInfo::description);
}

HRESULT STDMETHODCALLTYPE AccessibleObject::get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) {
  return Text(child, shortcut, &AccessibleInfo::shortcut);
}

HRESULT STDMETHODCALLTYPE AccessibleObject::get_accDefaultAction(VARIANT child, BSTR* action) {
  return Text(child, action, &AccessibleInfo::defaultAction);
}

HRESULT AccessibleObject::Number(VARIANT child, VARIANT* out, long AccessibleInfo::*field) const {
  if (!out) return E_POINTER;
  Clear(out);
  HRESULT hr = S_OK;
  TControl* element = Element(child, hr);
  if (!element) return hr;
  AccessibleInfo info;
  Describe(*element, info);
  *out = ChildId(info.*field);
  return S_OK;
}

HRESULT STDMETHODCALLTYPE AccessibleObject::get_accRole(VARIANT child, VARIANT* role) {
  return Number(child, role, &AccessibleInfo::role);
}

HRESULT STDMETHODCALLTYPE AccessibleObject::get_accState(VARIANT child, VARIANT* state) {
  return Number(child, state, &AccessibleInfo::state);
}

HRESULT STDMETHODCALLTYPE AccessibleObject::get_accHelp(VARIANT, BSTR* help) {
  if (help) *help = nullptr;
  return Control() ? S_FALSE : CO_E_OBJNOTCONNECTED;
}

HRESULT STDMETHODCALLTYPE AccessibleObject::get_accHelpTopic(BSTR* file, VARIANT, long* topic) {
  if (file) *file = nullptr;
  if (topic) *topic = -1;
  return Control() ? S_FALSE : CO_E_OBJNOTCONNECTED;
}

HRESULT STDMETHODCALLTYPE AccessibleObject::get_accFocus(VARIANT* focus) {
  if (!focus) return E_POINTER;
  Clear(focus);
  TWinControl* control = Control();
  if (!control) return CO_E_OBJNOTCONNECTED;
  HWND focused = ::GetFocus();
  if (focused == wnd_) {
    *focus = ChildId(CHILDID_SELF);
    return S_OK;
  }
  if (!focused || !::IsChild(wnd_, focused)) return S_FALSE;
  for (TControl* c : ExposedChildren(*control)) {
    auto* w = dynamic_cast<TWinControl*>(c);
    if (w && w->Handle() && (w->Handle() == focused || ::IsChild(w->Handle(), focused))) {
      focus->vt = VT_DISPATCH;
      focus->pdispVal = ObjectOf(*c);
      return S_OK;
    }
  }
  return S_FALSE;
}

HRESULT STDMETHODCALLTYPE AccessibleObject::get_accSelection(VARIANT* selection) {
  if (!selection) return E_POINTER;
  Clear(selection);
  return Control() ? S_FALSE : CO_E_OBJNOTCONNECTED;
}

HRESULT STDMETHODCALLTYPE AccessibleObject::accSelect(long flags, VARIANT child) {
  HRESULT hr = S_OK;
  TControl* element = Element(child, hr);
  if (!element) return hr;
  auto* w = dynamic_cast<TWinControl*>(element);
  AccessibleInfo info;
  Describe(*element, info);
  if (flags != SELFLAG_TAKEFOCUS || !w || !(info.state & STATE_SYSTEM_FOCUSABLE)) return DISP_E_MEMBERNOTFOUND;
  w->SetFocus();
  return S_OK;
}

HRESULT STDMETHODCALLTYPE AccessibleObject::accLocation(long* left, long* top, long* width, long* height,
                                                        VARIANT child) {
  if (!left || !top || !width || !height) return E_POINTER;
  *left = *top = *width = *height = 0;
  HRESULT hr = S_OK;
  TControl* element = Element(child, hr);
  if (!element) return hr;
  const RECT r = ScreenRect(*element);
  *left = r.left;
  *top = r.top;
  *width = r.right - r.left;
  *height = r.bottom - r.top;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE AccessibleObject::accNavigate(long direction, VARIANT start, VARIANT* end) {
  if (!end) return E_POINTER;
  Clear(end);
  HRESULT hr = S_OK;
  if (!Element(start, hr)) return hr;
  const long count = static_cast<long>(ExposedChildren(*Control()).size());
  long id = 0;
  switch (direction) {
    case NAVDIR_FIRSTCHILD:
    case NAVDIR_LASTCHILD:
      if (!IsSelf(start)) return E_INVALIDARG;
      id = direction == NAVDIR_FIRSTCHILD ? 1 : count;
      break;
    case NAVDIR_NEXT:
    case NAVDIR_PREVIOUS:
      // Among the children; the object's own siblings are its parent's to tell.
      if (IsSelf(start)) return S_FALSE;
      id = start.lVal + (direction == NAVDIR_NEXT ? 1 : -1);
      break;
    default:
      return DISP_E_MEMBERNOTFOUND;
  }
  if (id < 1 || id > count) return S_FALSE;
  TControl* target = Element(ChildId(id), hr);
  if (IDispatch* object = target ? ObjectOf(*target) : nullptr) {
    end->vt = VT_DISPATCH;
    end->pdispVal = object;
  } else {
    *end = ChildId(id);
  }
  return S_OK;
}

HRESULT STDMETHODCALLTYPE AccessibleObject::accHitTest(long x, long y, VARIANT* child) {
  if (!child) return E_POINTER;
  Clear(child);
  TWinControl* control = Control();
  if (!control) return CO_E_OBJNOTCONNECTED;
  const POINT pt{x, y};
  const std::vector<TControl*> children = ExposedChildren(*control);
  // The topmost first: the last inserted lies on top.
  for (size_t i = children.size(); i-- > 0;) {
    const RECT r = ScreenRect(*children[i]);
    if (!::PtInRect(&r, pt)) continue;
    if (IDispatch* object = ObjectOf(*children[i])) {
      child->vt = VT_DISPATCH;
      child->pdispVal = object;
    } else {
      *child = ChildId(static_cast<long>(i + 1));
    }
    return S_OK;
  }
  const RECT own = ScreenRect(*control);
  if (!::PtInRect(&own, pt)) return S_FALSE;
  *child = ChildId(CHILDID_SELF);
  return S_OK;
}

HRESULT STDMETHODCALLTYPE AccessibleObject::accDoDefaultAction(VARIANT child) {
  HRESULT hr = S_OK;
  TControl* element = Element(child, hr);
  if (!element) return hr;
  AccessibleInfo info;
  Describe(*element, info);
  if (info.defaultAction.empty()) return DISP_E_MEMBERNOTFOUND;
  return ::PostMessageW(wnd_, DefaultActionMessage(), static_cast<WPARAM>(child.lVal), 0) ? S_OK : E_FAIL;
}

HRESULT STDMETHODCALLTYPE AccessibleObject::put_accName(VARIANT, BSTR) { return DISP_E_MEMBERNOTFOUND; }
HRESULT STDMETHODCALLTYPE AccessibleObject::put_accValue(VARIANT, BSTR) { return DISP_E_MEMBERNOTFOUND; }

}  // namespace ui
