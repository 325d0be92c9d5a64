#include "core/CopyRules.h"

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
  if (existingAttributes & (kAttrReadOnly | kAttrDirectory)) return true;
  const std::uint32_t guarded = existingAttributes & (kAttrHidden | kAttrSystem);
  return (guarded & sourceAttributes) != guarded;
}

}  // namespace core
