#include "core/CopyRules.h"

namespace core {

bool IsCopyTarget(std::wstring_view name, std::uint32_t attributes) {
  if (!(attributes & kAttrDirectory)) return false;
  if (attributes & (kAttrHidden | kAttrSystem | kAttrVolumeLabel)) return false;
  return name != L"." && name != L"..";
}

bool KeepsExistingEntry(std::uint32_t existingAttributes, std::uint32_t sourceAttributes) {
  if (existingAttributes & (kAttrReadOnly | kAttrDirectory)) return true;
  const std::uint32_t guarded = existingAttributes & (kAttrHidden | kAttrSystem);
  return (guarded & sourceAttributes) != guarded;
}

}  // namespace core
