#pragma once
// Figures as people read them in the console program's summary.
#include <cstdint>
#include <string>

namespace core {

// 1222 -> "1,222".
std::wstring GroupedNumber(std::uint64_t value);

// Seconds with one decimal, rounded to the nearest tenth: 1.94 -> "1.9", 1234.56 -> "1,234.6".
std::wstring TenthsOfSeconds(double seconds);

}  // namespace core
