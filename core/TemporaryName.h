#pragma once
// The names of the program's own temporary files: numbered slots per folder, "~QENFanlet-0.tmp",
// "~QENFanlet-1.tmp", ... A writer holds its temporary file open for the file's whole life,
// sharing neither reading nor writing, so a name that can be opened exclusively belongs to no
// live writer and is stale.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace core {

// What lists every temporary name of the program in a folder (a platform listing pattern).
inline constexpr std::wstring_view kTemporaryPattern = L"~QENFanlet-*.tmp";

// "~QENFanlet-" slot (decimal, no leading zero) ".tmp".
std::wstring TemporaryName(std::uint32_t slot);

// The slot of a name formed by TemporaryName; nothing for any other name, however close.
std::optional<std::uint32_t> TemporarySlot(std::wstring_view name);

}  // namespace core
