#include "look/TFlatHint.h"

#include "look/TFlatHintWindow.h"
#include "ui/TApplication.h"
#include "ui/TForm.h"

namespace look {

using namespace ui;

TFlatHint::TFlatHint(TComponent* owner, std::wstring name) : TComponent(owner, std::move(name)) {
  // Off and on again, so that the next hint shows in a new window of the flat kind.
  Application->SetHintWindowClass(&MakeHintWindow<TFlatHintWindow>);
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
