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

inline COLORREF ColorToRGB(TColor c) {
  if (c < 0) return ::GetSysColor(static_cast<int>(c & 0xFF));
  return static_cast<COLORREF>(c);
}

}  // namespace ui
