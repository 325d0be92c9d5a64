#pragma once
// The window the application shows hints in: a borderless pop-up that stays on top and never
// takes the activation. A look of its own comes from a derived class, installed as the
// application's hint window class.
#include <memory>

#include "ui/TWinControl.h"

namespace ui {

class THintWindow : public TWinControl {
 public:
  explicit THintWindow(TComponent* owner, std::wstring name = L"HintWindow");

  // The window's size for a hint text.
  virtual SIZE CalcHintSize(const std::wstring& hint);
  // The window's top-left corner, in screen coordinates, for a hint of that size shown for a
  // pointer at `cursor`.
  virtual POINT HintPosition(POINT cursor, SIZE size);

  // The DPI of the window the hint is shown for: the hint takes its scale.
  int Dpi() const override { return dpi_; }
  void SetDpi(int dpi);

  // Shows `hint` beside the pointer at `cursor`, on top, without activating the window.
  void ActivateHint(POINT cursor, const std::wstring& hint);
  // Hides the window.
  void ReleaseHint();
  bool HintShowing() const;
  const std::wstring& HintText() const { return Caption(); }

  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;
  // A tooltip to a screen reader, which reads it as it shows.
  bool Describe(AccessibleInfo& info) const override;

 protected:
  void GetCreateParams(CreateParams& params) override;
  void Paint(HDC dc) override;

 private:
  int dpi_ = 96;
};

using HintWindowPtr = std::unique_ptr<THintWindow, ComponentDeleter>;
// A hint window class: makes a new window of that class.
using THintWindowClass = HintWindowPtr (*)();

template <class T>
HintWindowPtr MakeHintWindow() {
  return HintWindowPtr(std::make_unique<T>(nullptr).release());
}

}  // namespace ui
