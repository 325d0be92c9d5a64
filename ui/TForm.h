#pragma once
// A borderless top-level window: events as replaceable handler slots, key preview,
// tab order, the active control, centring on the screen and modal showing.
#include <functional>

#include "ui/TWinControl.h"

namespace ui {

enum class TPosition { poDesigned, poScreenCenter, poDesktopCenter };
enum class TWindowState { wsNormal, wsMinimized, wsMaximized };

using TModalResult = int;
constexpr TModalResult mrNone = 0;
constexpr TModalResult mrOk = 1;
constexpr TModalResult mrCancel = 2;

using TCloseQueryEvent = std::function<void(TComponent& sender, bool& canClose)>;
using TKeyEvent = std::function<void(TComponent& sender, WORD& key, UINT shift)>;

// Shift states as a key handler sees them.
constexpr UINT ssShift = 1;
constexpr UINT ssAlt = 2;
constexpr UINT ssCtrl = 4;

class TForm : public TWinControl {
 public:
  TForm(TComponent* owner, std::wstring name);
  ~TForm() override;

  void SetCaption(std::wstring caption) override;

  TPosition Position() const { return position_; }
  void SetPosition(TPosition p) { position_ = p; }
  TWindowState WindowState() const;
  void SetWindowState(TWindowState s);

  bool KeyPreview() const { return keyPreview_; }
  void SetKeyPreview(bool on) { keyPreview_ = on; }

  // The DPI of the display the window stands on: the layout, the fonts and the art are scaled to it.
  int Dpi() const override { return dpi_; }
  // Scales the window and everything on it to `dpi`, the window keeping its place: what a move
  // to a display of another scale does before the window takes the system's rectangle.
  void ScaleTo(int dpi);

  TWinControl* ActiveControl() const { return activeControl_; }
  void SetActiveControl(TWinControl* c) override;

  // Event slots: the form's own handlers, replaceable by components that take them over.
  TNotifyEvent OnCreate;
  TNotifyEvent OnShow;
  TCloseQueryEvent OnCloseQuery;
  TNotifyEvent OnDestroy;
  TNotifyEvent OnActivate;
  TNotifyEvent OnDeactivate;
  TNotifyEvent OnPaint;
  TKeyEvent OnKeyDown;

  // The device context being painted while OnPaint runs (the window's canvas); null otherwise.
  HDC Canvas() const { return canvas_; }

  // Runs OnCreate; a derived form calls it at the end of its constructor, once its layout exists.
  void DoCreate();

  void Show();
  void Hide();
  // Closes the window as the system's close does: a modal window ends its modal run with
  // mrCancel; the main window asks OnCloseQuery and then ends the application.
  void Close();
  bool CloseQuery();
  TModalResult ShowModal();
  TModalResult ModalResult() const { return modalResult_; }
  void SetModalResult(TModalResult r) { modalResult_ = r; }
  bool IsModal() const { return modal_; }

  // Focus cues are hidden while the window is used with the mouse and shown once the keyboard
  // moves the focus, as the system does (WM_CHANGEUISTATE and WM_UPDATEUISTATE, UISF_HIDEFOCUS).
  bool FocusCuesShown() const override { return focusCuesShown_; }

  // Moves the focus to the next (or previous) tab stop of the window.
  void SelectNext(bool forward);
  // The key preview: true when the form's handler consumed the key.
  bool PreviewKeyDown(WORD& key, UINT shift);

  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;
  // A window shown modally is a dialog to a screen reader.
  bool Describe(AccessibleInfo& info) const override;

 protected:
  TForm* AsForm() override { return this; }
  void GetCreateParams(CreateParams& params) override;
  void CreateWnd() override;
  // A window's place is on the screen, not in a layout: only its size is scaled.
  void ApplyLayoutBounds() override;
  void Paint(HDC dc) override;
  void BeforeDestruction() override;
  // The window was activated (WA_ACTIVE, WA_CLICKACTIVE) or deactivated (WA_INACTIVE).
  virtual void Activated(bool active);

 private:
  void CenterOnScreen();
  void OnDpiChanged(int dpi, const RECT& suggested);
  bool OnGetDpiScaledSize(int dpi, SIZE& size) const;
  void UpdateFocusCues(WORD action, WORD flags);

  TPosition position_ = TPosition::poDesigned;
  TWindowState windowState_ = TWindowState::wsNormal;
  bool keyPreview_ = false;
  TWinControl* activeControl_ = nullptr;
  TModalResult modalResult_ = mrNone;
  bool modal_ = false;
  HDC canvas_ = nullptr;
  int dpi_;
  bool focusCuesShown_ = false;
};

}  // namespace ui
