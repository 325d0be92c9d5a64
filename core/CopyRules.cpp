#include "core/CopyRules.h"

#include "core/CopyOutcome.h"

namespace core {

EntryKind ClassifyEntry(std::wstring_view name, std::uint32_t attributes, bool followLinks) {
  if (!(attributes & kAttrDirectory) || (attributes & kAttrVolumeLabel) || name == L"." || name == L"..")
    return EntryKind::Ignored;
  if (attributes & kAttrHidden) return EntryKind::Hidden;
  if (attributes & kAttrSystem) return EntryKind::System;
  if ((attributes & kAttrReparsePoint) && !followLinks) return EntryKind::Link;
  return EntryKind::Target;
}

bool KeepsExistingEntry(std::uint32_t existingAttributes, std::uint32_t sourceAttributes) {
  return (existingAttributes & kAttrDirectory) || ProtectionOf(existingAttributes, sourceAttributes) != 0;
}

std::uint32_t ProtectionOf(std::uint32_t existingAttributes, std::uint32_t sourceAttributes) {
  if (existingAttributes & kAttrReadOnly) return kErrorEntryReadOnly;
  // A hidden or system copy of a chosen file that is so itself is the copy as made.
  const std::uint32_t guarded = existingAttributes & (kAttrHidden | kAttrSystem) & ~sourceAttributes;
  if (guarded & kAttrHidden) return kErrorEntryHidden;
  if (guarded & kAttrSystem) return kErrorEntrySystem;
  return 0;
}

}  // namespace core
