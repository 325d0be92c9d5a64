#pragma once
// A cursor's id in the screen object's table of cursors; the standard ones are negative.

namespace ui {

using TCursor = int;
constexpr TCursor crDefault = 0;
constexpr TCursor crArrow = -2;
constexpr TCursor crIBeam = -4;
constexpr TCursor crHourGlass = -11;
constexpr TCursor crHandPoint = -21;

}  // namespace ui
