#pragma once
#include <string>

namespace core {

// The console program's help: usage, options, exit codes and examples, lines ending in "\n".
std::wstring UsageText();

}  // namespace core
