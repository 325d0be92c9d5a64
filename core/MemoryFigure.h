#pragma once
// The memory figure of the About window. No Windows headers here.
#include <cstdint>
#include <string>

namespace core {

// A byte count as whole kilobytes (the remainder below 1024 dropped), in decimal
// without separators, followed by " KB": 134217728 gives "131072 KB".
std::wstring MemoryFigure(std::uint64_t bytes);

}  // namespace core
