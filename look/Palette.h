#pragma once
// The program's palette: the flat controls' faces and frames, and the windows they stand on.
#include "ui/Colors.h"

namespace look {

constexpr ui::TColor clFanletWindow = 13162455;     // #D7D7C8
constexpr ui::TColor clFanletButton = 14739951;     // #EFE9E0
constexpr ui::TColor clFanletPressed = 12702418;    // #D2D2C1
constexpr ui::TColor clFanletInactive = 8559266;    // #A29A82
constexpr ui::TColor clFanletBorder = 8623776;      // #A09683

}  // namespace look
