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
constexpr std::uint32_t kAttrReparsePoint = 0x400;

// What a listed entry of the start folder is to the copy run.
enum class EntryKind {
  Ignored,         // ".", "..", a file or a volume label: not reported
  Target,          // a folder that receives the copy
  Hidden,          // a folder with the hidden bit
  System,          // a folder with the system bit and not the hidden one
  Link,            // a folder that is a reparse point (junction, symbolic link, mount point)
};

// "." and ".." are compared exactly ("..." and ".name" are folders like any other). A link is a
// target only when links are followed; hidden, then system, decides first.
EntryKind ClassifyEntry(std::wstring_view name, std::uint32_t attributes, bool followLinks);

// Whether an existing entry at the destination keeps its place when the copy would replace it,
// as the platform's copy call refuses to overwrite it: a read-only entry, a folder, or a hidden
// or system file when the source lacks that bit.
bool KeepsExistingEntry(std::uint32_t existingAttributes, std::uint32_t sourceAttributes);
// Why an existing file keeps its place by that rule, as the program's own error code
// (kErrorEntryReadOnly, kErrorEntryHidden, kErrorEntrySystem; read-only named first), or 0 when
// it may be replaced or removed.
std::uint32_t ProtectionOf(std::uint32_t existingAttributes, std::uint32_t sourceAttributes);

}  // namespace core
