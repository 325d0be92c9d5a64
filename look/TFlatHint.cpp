#include "look/TFlatHint.h"

#include "look/TFlatHintWindow.h"
#include "ui/TApplication.h"
#include "ui/TForm.h"

namespace look {

using namespace ui;

namespace {
// The flat hint window, which takes its settings at each hint from the main window's hint
// component, whichever window the hint is shown for.
HintWindowPtr MakeFlatHintWindow() {
  auto window = std::make_unique<TFlatHintWindow>(nullptr);
  window->TakeSettings = [](TFlatHintWindow& w) {
    const TFlatHint* hint = TFlatHint::MainWindowHint();
    if (!hint) return;
    w.ColorBackground = hint->ColorBackground;
    w.ColorBorder = hint->ColorBorder;
    w.ColorArrowBackground = hint->ColorArrowBackground;
    w.ColorArrow = hint->ColorArrow;
    w.MaxHintWidth = hint->MaxHintWidth;
    w.GetFont() = hint->Font;
    w.GetFont().SetDpi(w.Dpi());
  };
  return HintWindowPtr(window.release());
}
}  // namespace

TFlatHint::TFlatHint(TComponent* owner, std::wstring name) : TComponent(owner, std::move(name)) {
  // Off and on again, so that the next hint shows in a new window of the flat kind.
  Application->SetHintWindowClass(&MakeFlatHintWindow);
  Application->SetShowHint(false);
  Application->SetShowHint(true);
  Application->SetHintPause(kHintPause);
  Application->SetHintShortPause(kHintShortPause);
  Application->SetHintHidePause(kHintHidePause);
}

const TFlatHint* TFlatHint::MainWindowHint() {
  TForm* main = Application->MainForm();
  if (!main) return nullptr;
  for (TComponent* c : main->Components()) {
    if (auto* hint = dynamic_cast<TFlatHint*>(c)) return hint;
  }
  return nullptr;
}

}  // namespace look
