#pragma once
// A text label without a window of its own, drawn by its parent with a transparent background.
#include "ui/TControl.h"

namespace ui {

enum class TAlignment { taLeftJustify, taRightJustify, taCenter };

class TLabel : public TControl {
 public:
  TLabel(TComponent* owner, std::wstring name);

  void SetCaption(std::wstring caption) override;
  void FontChanged() override;
  // Auto-sized labels take the size of their text; a right-aligned one keeps its right edge.
  bool AutoSize() const { return autoSize_; }
  void SetAutoSize(bool on);
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment a);
  bool WordWrap() const { return wordWrap_; }
  void SetWordWrap(bool on);

  // The control that this label stands for: a screen reader names the control by it.
  TControl* FocusControl() const { return focusControl_; }
  void SetFocusControl(TControl* c) { focusControl_ = c; }

  void Paint(HDC dc) override;
  bool Describe(AccessibleInfo& info) const override;

 private:
  UINT TextFormat() const;
  void AdjustBounds();

  bool autoSize_ = true;
  TAlignment alignment_ = TAlignment::taLeftJustify;
  bool wordWrap_ = false;
  TControl* focusControl_ = nullptr;
};

}  // namespace ui
