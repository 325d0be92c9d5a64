#pragma once
// The platform's own text for an error code, as the system tools show it.
#include <cstdint>
#include <string>

namespace console {

// "Access is denied." for 5; empty when the system has no text for the code.
std::wstring SystemMessage(std::uint32_t error);

}  // namespace console
