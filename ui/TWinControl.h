#pragma once
// A control with a window of its own: creation, the window procedure, painting through one
// Paint(HDC) into an off-screen bitmap, child controls, tab order, focus and keyboard input.
#include <windows.h>

#include <functional>
#include <memory>
#include <vector>

#include "ui/BaseWindow.h"
#include "ui/TControl.h"

namespace ui {

class TWinControl : public TControl, public BaseWindow {
 public:
  TWinControl(TComponent* owner, std::wstring name);
  ~TWinControl() override;

  HWND HandleNeeded();  // creates the window (and its parents') when it does not exist yet
  bool HandleAllocated() const { return Handle() != nullptr; }
  static TWinControl* FromHandle(HWND wnd);

  bool IsWindowed() const override { return true; }
  void SetParent(TWinControl* parent) override;
  void SetBounds(int left, int top, int width, int height) override;
  void SetVisible(bool visible) override;
  void SetColor(TColor color) override;
  void ParentColorChanged() override;
  void FontChanged() override;
  void Invalidate() override;
  void ScaleChanged() override;

  // Child controls in the order they were inserted.
  const std::vector<TControl*>& Controls() const { return controls_; }
  void InsertControl(TControl* c);
  void RemoveControl(TControl* c);
  // The graphic (window-less) child at a point of the client area, topmost first.
  TControl* GraphicControlAt(POINT pt) const;

  bool TabStop() const { return tabStop_; }
  void SetTabStop(bool on) { tabStop_ = on; }
  int TabOrder() const;
  void SetTabOrder(int order);
  // Windowed descendants in tab order, depth first.
  void GetTabOrderList(std::vector<TWinControl*>& list) const;

  // Whether the window takes input (a window not created yet will).
  bool Enabled() const { return !Handle() || ::IsWindowEnabled(Handle()); }
  bool CanFocus() const;
  bool Focused() const;
  virtual void SetFocus();
  // Whether to draw the focus cue: the control has the focus and its window shows focus cues
  // (once the keyboard has been used in it).
  bool ShowsFocusCue() const;

  // Whether typed characters go to this control (an edit box) rather than to the window's
  // dialog-character handling (accelerators).
  virtual bool WantsChars() const { return false; }
  // A character offered to the window's accelerators; true when this control took it.
  virtual bool DialogChar(wchar_t ch);
  // Colours of a system child control (an EDIT): the brush for its background, or null.
  virtual HBRUSH CtlColor(HDC dc) { (void)dc; return nullptr; }

  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;
  // A plain container by default, named by its caption.
  bool Describe(AccessibleInfo& info) const override;

  // Observers see every message of this window before HandleMessage does, in the order they
  // were added; they can neither change the message nor its result. This lets a control follow
  // the state of another window (a title strip its form's activation) without subclassing it.
  using MessageObserver = std::function<void(UINT msg, WPARAM wp, LPARAM lp)>;
  int AddMessageObserver(MessageObserver observer);  // returns the id to remove it with
  void RemoveMessageObserver(int id);

  // Draws the whole control (with its graphic children) into `dc` at its origin.
  void PaintTo(HDC dc);

 protected:
  virtual void GetCreateParams(CreateParams& params);
  virtual void CreateWnd() {}  // after the window exists
  void BeforeDestruction() override;
  void BeforeMessage(UINT msg, WPARAM wp, LPARAM lp) override;

  virtual void KeyDown(WORD& key) { (void)key; }
  virtual void KeyUp(WORD& key) { (void)key; }
  virtual void DoEnter() {}
  virtual void DoExit() {}
  // Paints the control's own face; the default fills it with its colour.
  void Paint(HDC dc) override;
  // Controls that draw nothing themselves (a subclassed system control) leave painting
  // to the window procedure they subclass.
  virtual bool OwnPainting() const { return true; }
  // A form keeps which of its controls has the focus and whether focus cues show; a window that
  // is not a form does neither.
  virtual bool FocusCuesShown() const { return false; }
  virtual void SetActiveControl(TWinControl* control) { (void)control; }

 private:
  // The form this control lies on (or is), as the windowed control it is; null when none.
  TWinControl* FormWindow() const;
  LRESULT MouseMessage(UINT msg, WPARAM wp, LPARAM lp);
  void OnPaintMessage();
  bool OnSetCursor(WPARAM wp, LPARAM lp);
  void OnCaptureChanged(HWND newCapture);
  void OnCancelMode();

  std::vector<TControl*> controls_;
  std::vector<TWinControl*> tabList_;
  bool tabStop_ = false;
  TControl* mouseCapture_ = nullptr;  // graphic child holding the mouse
  struct Observer {
    int id;
    MessageObserver notify;
    bool removed = false;
  };
  std::vector<std::shared_ptr<Observer>> observers_;
  int nextObserverId_ = 1;
};

}  // namespace ui
