#include "core/MemoryFigure.h"

namespace core {

std::wstring MemoryFigure(std::uint64_t bytes) { return std::to_wstring(bytes >> 10) + L" KB"; }

}  // namespace core
