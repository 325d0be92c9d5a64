#include "core/ReachableStrip.h"

#include <limits>

namespace core {

namespace {

bool Empty(const Rect& r) { return r.right <= r.left || r.bottom <= r.top; }

// The parts of `r` outside `hole`: up to four rectangles.
void Subtract(const Rect& r, const Rect& hole, std::vector<Rect>& out) {
  if (Empty(hole) || hole.left >= r.right || hole.right <= r.left || hole.top >= r.bottom || hole.bottom <= r.top) {
    out.push_back(r);
    return;
  }
  if (hole.top > r.top) out.push_back({r.left, r.top, r.right, hole.top});
  if (hole.bottom < r.bottom) out.push_back({r.left, hole.bottom, r.right, r.bottom});
  const int top = hole.top > r.top ? hole.top : r.top;
  const int bottom = hole.bottom < r.bottom ? hole.bottom : r.bottom;
  if (hole.left > r.left) out.push_back({r.left, top, hole.left, bottom});
  if (hole.right < r.right) out.push_back({hole.right, top, r.right, bottom});
}

// The move along one axis that brings [lo, hi) into [areaLo, areaHi).
long long AxisShift(int lo, int hi, int areaLo, int areaHi) {
  const long long length = static_cast<long long>(hi) - lo, room = static_cast<long long>(areaHi) - areaLo;
  if (length > room || lo < areaLo) return static_cast<long long>(areaLo) - lo;
  if (hi > areaHi) return static_cast<long long>(areaHi) - hi;
  return 0;
}

}  // namespace

bool CoveredBy(const Rect& strip, const std::vector<Rect>& areas) {
  std::vector<Rect> left;
  if (!Empty(strip)) left.push_back(strip);
  for (const Rect& area : areas) {
    std::vector<Rect> next;
    for (const Rect& part : left) Subtract(part, area, next);
    left = std::move(next);
  }
  return left.empty();
}

Shift ShiftIntoWorkAreas(const Rect& strip, const std::vector<Rect>& areas) {
  if (CoveredBy(strip, areas)) return {};
  // Candidates: for each area, the move that puts the whole strip into it, and each of that
  // move's two parts alone, which count where they bring the strip wholly onto the areas (across
  // the seam of two monitors one part may be enough).
  struct Candidate {
    Shift shift;
    bool intoOneArea;
  };
  std::vector<Candidate> candidates;
  for (const Rect& area : areas) {
    if (Empty(area)) continue;
    const Shift s{AxisShift(strip.left, strip.right, area.left, area.right),
                  AxisShift(strip.top, strip.bottom, area.top, area.bottom)};
    candidates.push_back({s, true});
    if (s.dx != 0 && s.dy != 0) {
      candidates.push_back({{s.dx, 0}, false});
      candidates.push_back({{0, s.dy}, false});
    }
  }
  Shift best;
  long double bestDistance = std::numeric_limits<long double>::infinity();
  for (const Candidate& c : candidates) {
    const Shift& s = c.shift;
    const long double d = static_cast<long double>(s.dx) * s.dx + static_cast<long double>(s.dy) * s.dy;
    if (d >= bestDistance) continue;
    if (!c.intoOneArea) {
      // Within range: the strip was, and the part moves it toward an area.
      const Rect moved{static_cast<int>(strip.left + s.dx), static_cast<int>(strip.top + s.dy),
                       static_cast<int>(strip.right + s.dx), static_cast<int>(strip.bottom + s.dy)};
      if (!CoveredBy(moved, areas)) continue;
    }
    bestDistance = d;
    best = s;
  }
  return best;
}

}  // namespace core
