#pragma once
// A label that is a link: drawn like a label with a transparent background and sized to its text,
// but with a window of its own, so that Tab reaches it and Enter follows it as a click does.
// A screen reader sees a link.
#include "ui/TWinControl.h"

namespace ui {

class TLinkLabel : public TWinControl {
 public:
  TLinkLabel(TComponent* owner, std::wstring name);

  void SetCaption(std::wstring caption) override;
  void FontChanged() override;
  void Paint(HDC dc) override;
  bool Describe(AccessibleInfo& info) const override;
  void DoDefaultAction() override { Click(); }

 protected:
  void KeyDown(WORD& key) override;
  void DoEnter() override { Invalidate(); }
  void DoExit() override { Invalidate(); }

 private:
  void AdjustBounds();
};

}  // namespace ui
