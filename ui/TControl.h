#pragma once
// A visible control: position within its parent, colour, font, hint, cursor, click.
// Controls without a window of their own (labels, images) are painted by their parent.
#include <windows.h>

#include <functional>
#include <optional>
#include <string>

#include "ui/AccessibleInfo.h"
#include "ui/Colors.h"
#include "ui/Font.h"
#include "ui/TComponent.h"
#include "ui/TCursor.h"

namespace ui {

class TWinControl;
class TForm;

using TNotifyEvent = std::function<void(TComponent& sender)>;

enum class TMouseButton { Left, Right, Middle };

class TControl : public TComponent {
 public:
  TControl(TComponent* owner, std::wstring name);
  ~TControl() override;

  TWinControl* Parent() const { return parent_; }
  virtual void SetParent(TWinControl* parent);
  TForm* ParentForm() const;  // the top-level form this control lies on

  int Left() const { return left_; }
  int Top() const { return top_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  RECT BoundsRect() const { return {left_, top_, left_ + width_, top_ + height_}; }
  // In pixels of the window's DPI.
  virtual void SetBounds(int left, int top, int width, int height);
  // The place and size the layout declares, in pixels at 96 DPI: the control stands there
  // scaled to its form's DPI, and again whenever that DPI changes.
  void SetLayoutBounds(int left, int top, int width, int height);

  // The DPI the control is shown at: its form's (96 while it lies on none).
  virtual int Dpi() const;
  // A figure of the 96-DPI layout (a length, a line's thickness) at the control's DPI.
  int Scale(int value) const;
  // The control's DPI changed (its form moved to a display of another scale): it takes its
  // declared place, its font and its art for the new DPI.
  virtual void ScaleChanged();

  bool Visible() const { return visible_; }
  virtual void SetVisible(bool visible);
  // Visible, and every parent up to the form visible too.
  bool Showing() const;

  TColor Color() const { return color_; }
  virtual void SetColor(TColor color);
  bool ParentColor() const { return parentColor_; }
  void SetParentColor(bool on);

  Font& GetFont() { return font_; }
  const Font& GetFont() const { return font_; }
  virtual void FontChanged() { Invalidate(); }
  // Changes the control's own font (it stops following its parent's) and shows the change.
  void ChangeFont(const std::function<void(Font&)>& change);
  bool ParentFont() const { return parentFont_; }
  void SetParentFont(bool on);

  const std::wstring& Caption() const { return caption_; }
  virtual void SetCaption(std::wstring caption);

  const std::wstring& Hint() const { return hint_; }
  void SetHint(std::wstring hint) { hint_ = std::move(hint); }
  bool ShowHint() const { return showHint_; }
  void SetShowHint(bool on) { showHint_ = on; }

  TCursor Cursor() const { return cursor_; }
  void SetCursor(TCursor c) { cursor_ = c; }

  TNotifyEvent OnClick;
  virtual void Click();

  virtual bool IsWindowed() const { return false; }
  virtual void Invalidate();
  // Paints the control into `dc`, whose origin is the control's top-left corner.
  virtual void Paint(HDC dc);

  // Mouse input in the control's own coordinates; graphic controls get it from their parent.
  virtual void MouseDown(TMouseButton button, UINT keys, POINT pt, bool doubleClick);
  virtual void MouseMove(UINT keys, POINT pt);
  virtual void MouseUp(TMouseButton button, UINT keys, POINT pt);
  // The pointer came onto the control or left it (tracked by the application).
  virtual void MouseEnter() {}
  virtual void MouseLeave() {}

  // The parent's colour or font changed.
  virtual void ParentColorChanged();
  virtual void ParentFontChanged();

  // What a screen reader is told of the control; false (the default) keeps it out of its view.
  virtual bool Describe(AccessibleInfo& info) const { (void)info; return false; }
  // The default action (info.defaultAction) that a screen reader asked for.
  virtual void DoDefaultAction() {}
  // The name a screen reader says where neither the caption nor a label gives one (a glyph).
  const std::wstring& AccessibleName() const { return accessibleName_; }
  void SetAccessibleName(std::wstring name) { accessibleName_ = std::move(name); }

 protected:
  void BeforeDestruction() override;
  // The form that this control is; null for every control that is not a form.
  virtual TForm* AsForm() { return nullptr; }
  // Places the control at its declared bounds scaled to its DPI.
  virtual void ApplyLayoutBounds();
  const std::optional<RECT>& LayoutBounds() const { return layoutBounds_; }
  // The mouse capture held for this control went elsewhere (a modal window opened, another
  // window took it): a press or drag in progress ends without its release.
  virtual void CaptureLost() {}

 private:
  friend class TWinControl;
  TWinControl* parent_ = nullptr;
  int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
  std::optional<RECT> layoutBounds_;  // as declared, at 96 DPI
  bool visible_ = true;
  TColor color_ = clBtnFace;
  bool parentColor_ = false;
  Font font_;
  bool parentFont_ = true;
  std::wstring caption_;
  std::wstring hint_;
  bool showHint_ = false;
  TCursor cursor_ = crDefault;
  std::wstring accessibleName_;
};

}  // namespace ui
