#pragma once
// Where a window restored from a stored position may stand: its drag strip (the title strip of a
// borderless window, its only handle) must lie wholly on the monitors' work areas, or the user
// could not drag it back. No Windows here.
#include <vector>

#include "core/HintGeometry.h"

namespace core {

// A move in pixels; wide enough for any stored position, however far out.
struct Shift {
  long long dx = 0, dy = 0;
  friend bool operator==(const Shift&, const Shift&) = default;
};

// Whether every pixel of `strip` lies on one or another of `areas`.
bool CoveredBy(const Rect& strip, const std::vector<Rect>& areas);

// No move when the strip lies wholly on the work areas. Otherwise the shortest move that puts
// the whole strip into one work area (a strip larger than an area is aligned with its top-left
// corner). No work areas at all: no move.
Shift ShiftIntoWorkAreas(const Rect& strip, const std::vector<Rect>& areas);

}  // namespace core
