#pragma once
// The hint component: creating one makes the flat hint window the application's hint window
// and sets the hint delays. The hint window takes its colours, font and width from the first
// hint component among the main window's components, whichever window the hint is shown for.
#include "ui/Colors.h"
#include "ui/Font.h"
#include "ui/TComponent.h"

namespace look {

class TFlatHint : public ui::TComponent {
 public:
  TFlatHint(ui::TComponent* owner, std::wstring name);

  ui::TColor ColorBackground = ui::clWhite;
  ui::TColor ColorBorder = ui::clBlack;
  ui::TColor ColorArrowBackground = 5493503;  // #FFD253
  ui::TColor ColorArrow = ui::clBlack;
  int MaxHintWidth = 200;
  ui::Font Font;

  static constexpr int kHintPause = 500;
  static constexpr int kHintShortPause = 25;
  static constexpr int kHintHidePause = 5000;

  // The first hint component among the main window's components; null when there is none.
  static const TFlatHint* MainWindowHint();
};

}  // namespace look
