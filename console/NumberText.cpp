#include "console/NumberText.h"

#include <cmath>

namespace core {

std::wstring GroupedNumber(std::uint64_t value) {
  std::wstring digits = std::to_wstring(value);
  std::wstring out;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += L',';
    out += digits[i];
  }
  return out;
}

std::wstring TenthsOfSeconds(double seconds) {
  if (!(seconds > 0)) seconds = 0;  // also NaN
  constexpr double kMostSeconds = 1e12;  // far past any run; keeps the rounding below in range
  if (seconds > kMostSeconds) seconds = kMostSeconds;
  const auto tenths = static_cast<std::uint64_t>(std::llround(seconds * 10));
  return GroupedNumber(tenths / 10) + L"." + std::to_wstring(tenths % 10);
}

}  // namespace core
