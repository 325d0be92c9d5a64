#pragma once
// Which listed entries receive the copy, and which existing copies are kept.
#include <cstdint>
#include <string_view>

namespace core {

// Attribute bits as the file system reports them.
constexpr std::uint32_t kAttrReadOnly = 0x01;
constexpr std::uint32_t kAttrHidden = 0x02;
constexpr std::uint32_t kAttrSystem = 0x04;
constexpr std::uint32_t kAttrVolumeLabel = 0x08;
constexpr std::uint32_t kAttrDirectory = 0x10;

// A listed entry receives the copy when it is a folder, carries none of the hidden, system and
// volume-label bits, and is not "." or ".." (compared exactly: "..." and ".name" qualify).
bool IsCopyTarget(std::wstring_view name, std::uint32_t attributes);

// Whether an existing entry at the destination keeps its place when the copy would replace it,
// as the platform's copy call refuses to overwrite it: a read-only entry, a folder, or a hidden
// or system file when the source lacks that bit.
bool KeepsExistingEntry(std::uint32_t existingAttributes, std::uint32_t sourceAttributes);

}  // namespace core
