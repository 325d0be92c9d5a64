#pragma once
// The flat hint window: a one-pixel frame, a strip in the arrow colour down the side toward the
// pointer with an arrow pointing at it, and the wrapped text on a plain background. It stands
// beside the pointer on the side toward the middle of the screen.
#include <functional>
#include <string>
#include <vector>

#include "core/HintGeometry.h"
#include "ui/THintWindow.h"

namespace look {

class TFlatHintWindow : public ui::THintWindow {
 public:
  explicit TFlatHintWindow(ui::TComponent* owner, std::wstring name = L"FlatHintWindow");

  // Settings in use, taken from the main window's hint component at each hint.
  ui::TColor ColorBackground = ui::clWhite;
  ui::TColor ColorBorder = ui::clBlack;
  ui::TColor ColorArrowBackground = 5493503;  // #FFD253
  ui::TColor ColorArrow = ui::clBlack;
  int MaxHintWidth = 200;
  // Asked at each hint to set the settings above and the font; the hint component installs it.
  std::function<void(TFlatHintWindow&)> TakeSettings;

  SIZE CalcHintSize(const std::wstring& hint) override;
  POINT HintPosition(POINT cursor, SIZE size) override;
  void Paint(HDC dc) override;

  // The last hint as shown: its wrapped lines and the quarter of the screen its pointer was in.
  const std::vector<std::wstring>& Lines() const { return lines_; }
  core::ScreenQuarter Quarter() const { return quarter_; }
  int LineHeight() const { return lineHeight_; }

 private:
  std::vector<std::wstring> lines_;
  int lineHeight_ = 0;
  core::ScreenQuarter quarter_ = core::ScreenQuarter::TopLeft;
};

}  // namespace look
