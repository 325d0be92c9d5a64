#include "core/DpiScale.h"

#include <algorithm>

namespace core {

int ScaleToDpi(int value, int dpi) {
  const long long product = static_cast<long long>(value) * dpi;
  const long long half = kDesignDpi / 2;
  const long long scaled = product >= 0 ? (product + half) / kDesignDpi : -((-product + half) / kDesignDpi);
  return static_cast<int>(scaled);
}

Rect ScaleToDpi(const Rect& r, int dpi) {
  return {ScaleToDpi(r.left, dpi), ScaleToDpi(r.top, dpi), ScaleToDpi(r.right, dpi), ScaleToDpi(r.bottom, dpi)};
}

int LineWidthAtDpi(int dpi) { return std::max(1, ScaleToDpi(1, dpi)); }

int PixelArtFactor(int dpi) { return std::max(1, dpi / kDesignDpi); }

}  // namespace core
