#pragma once
// The one rule by which the program's layout, drawn in pixels at 96 dots per inch, is scaled to
// the dots per inch of the display a window stands on. No Windows here.
#include "core/HintGeometry.h"

namespace core {

constexpr int kDesignDpi = 96;

// A length of the 96-DPI layout at `dpi`: multiplied by dpi / 96 and rounded to the nearest
// pixel, halves away from zero (as MulDiv rounds), so 96 leaves every figure as it is and a
// negative figure (a font's character height) scales like its positive.
int ScaleToDpi(int value, int dpi);

// A rectangle of the 96-DPI layout at `dpi`, edge by edge: two rectangles that touch or keep a
// gap at 96 still touch or keep one, and none overlaps that did not.
Rect ScaleToDpi(const Rect& r, int dpi);

// The thickness at `dpi` of a line one pixel thick at 96; never less than one pixel.
int LineWidthAtDpi(int dpi);

// The whole factor by which 96-DPI pixel art is repeated, pixel for pixel, at `dpi`: the
// largest that does not make it bigger than the scaled layout (never less than 1).
int PixelArtFactor(int dpi);

}  // namespace core
