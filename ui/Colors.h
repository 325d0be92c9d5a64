#pragma once
// Colours as the layouts store them: red in the lowest byte, then green, then blue.
// System colours are 0x80000000 | the system colour index.
#include <windows.h>

#include <cstdint>

namespace ui {

using TColor = std::int32_t;

constexpr TColor clBlack = 0x000000;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clGray = 0x808080;
constexpr TColor clBtnFace = static_cast<TColor>(0x80000000u | COLOR_BTNFACE);
constexpr TColor clWindowText = static_cast<TColor>(0x80000000u | COLOR_WINDOWTEXT);
constexpr TColor clWindow = static_cast<TColor>(0x80000000u | COLOR_WINDOW);

// The program's palette.
constexpr TColor clFanletWindow = 13162455;     // #D7D7C8
constexpr TColor clFanletButton = 14739951;     // #EFE9E0
constexpr TColor clFanletPressed = 12702418;    // #D2D2C1
constexpr TColor clFanletInactive = 8559266;    // #A29A82
constexpr TColor clFanletBorder = 8623776;      // #A09683

inline COLORREF ColorToRGB(TColor c) {
  if (c < 0) return ::GetSysColor(static_cast<int>(c & 0xFF));
  return static_cast<COLORREF>(c);
}

}  // namespace ui
