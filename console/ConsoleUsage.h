#pragma once
#include <string>

namespace core {

// The widest line of the console program's help, in characters: a classic console's width.
constexpr size_t kUsageWidth = 80;

// The console program's help: usage, every option of the option table, exit codes and examples,
// lines ending in "\n", none wider than kUsageWidth.
std::wstring UsageText();

}  // namespace core
