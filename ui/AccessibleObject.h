#pragma once
// The accessible object of one of the program's windowed controls: what a screen reader asks of
// the control through the system's accessibility interface (IAccessible), answered from what the
// control describes of itself (TControl::Describe). Its window-less children (labels) are simple
// elements of it, its windowed children objects of their own.
//
// The object belongs to its clients, not to the control, and may outlive it: it holds only the
// window's handle and finds its control again on every call, so once the window is gone every
// call answers CO_E_OBJNOTCONNECTED and no freed control is touched.
//
// oleacc, which hands the object to the client, and oleaut32, for the texts, are loaded from the
// system folder on first use.
#include <windows.h>
#include <oleacc.h>

#include <vector>

#include "ui/AccessibleInfo.h"

namespace ui {

class TControl;
class TWinControl;

class AccessibleObject final : public IAccessible, public IOleWindow {
 public:
  // Answers WM_GETOBJECT for the control's client area and runs a default action that a client
  // asked for; false for every other message.
  static bool HandleMessage(TWinControl& control, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result);
  // What assistive technology is told of a control, with the states its window adds; false for a
  // control that is not shown to it.
  static bool Describe(const TControl& control, AccessibleInfo& info);

  // IUnknown
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;
  // IOleWindow: the window, for WindowFromAccessibleObject.
  HRESULT STDMETHODCALLTYPE GetWindow(HWND* wnd) override;
  HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
  // IDispatch: not offered; clients use the IAccessible methods.
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override;
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo** info) override;
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override;
  HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override;
  // IAccessible
  HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override;
  HRESULT STDMETHODCALLTYPE get_accChildCount(long* count) override;
  HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** out) override;
  HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override;
  HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override;
  HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* description) override;
  HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override;
  HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override;
  HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override;
  HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, long* topic) override;
  HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) override;
  HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* focus) override;
  HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* selection) override;
  HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override;
  HRESULT STDMETHODCALLTYPE accSelect(long flags, VARIANT child) override;
  HRESULT STDMETHODCALLTYPE accLocation(long* left, long* top, long* width, long* height, VARIANT child) override;
  HRESULT STDMETHODCALLTYPE accNavigate(long direction, VARIANT start, VARIANT* end) override;
  HRESULT STDMETHODCALLTYPE accHitTest(long x, long y, VARIANT* child) override;
  HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override;
  HRESULT STDMETHODCALLTYPE put_accName(VARIANT child, BSTR name) override;
  HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override;

 private:
  explicit AccessibleObject(TWinControl& control);
  ~AccessibleObject() = default;

  // The control, or null once its window is gone.
  TWinControl* Control() const;
  // The control or child that a VARIANT names; null with the reason in `hr`.
  TControl* Element(const VARIANT& child, HRESULT& hr) const;
  // The object of a windowed child, or null for a window-less one.
  static IDispatch* ObjectOf(TControl& element);
  // One text or number of what the control or child tells, as the client asked for it.
  HRESULT Text(VARIANT child, BSTR* out, std::wstring AccessibleInfo::*field, bool emptyIsValue = false) const;
  HRESULT Number(VARIANT child, VARIANT* out, long AccessibleInfo::*field) const;

  LONG refs_ = 1;
  HWND wnd_;
  TWinControl* control_;  // compared, never used, until the window confirms it is still there
};

}  // namespace ui
