#pragma once
// The names of the program's own temporary files. A name tells which process wrote it, by its
// id and its creation time (ids are reused, the pair is not), so a later run can tell a file
// left by a process that is gone from one that a running copy of the program is still writing.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace core {

struct TemporaryOwner {
  std::uint32_t processId = 0;
  std::uint64_t processCreated = 0;  // the process's creation time, in the platform's units
  bool operator==(const TemporaryOwner&) const = default;
};

// What lists every temporary name of the program in a folder (a platform listing pattern).
inline constexpr std::wstring_view kTemporaryPattern = L"~QENFanlet-*.tmp";

// "~QENFanlet-" pid (8 hex) "-" creation time (16 hex) "-" serial (8 hex) ".tmp", lower case.
std::wstring TemporaryName(const TemporaryOwner& owner, std::uint32_t serial);

// The owner of a name formed by TemporaryName; nothing for any other name, however close.
std::optional<TemporaryOwner> TemporaryNameOwner(std::wstring_view name);

}  // namespace core
