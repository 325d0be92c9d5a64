#include "core/CopyRules.h"

#include <gtest/gtest.h>

namespace {

using namespace core;

TEST(IsCopyTarget, FoldersWithoutHiddenSystemOrVolumeBitsExceptDotAndDotDot) {
  const struct { const wchar_t* name; std::uint32_t attr; bool target; } cases[] = {
      {L"anna", kAttrDirectory, true},
      {L"anna", kAttrDirectory | kAttrReadOnly | 0x20 | 0x400, true},  // archive, reparse point
      {L".dot", kAttrDirectory, true},
      {L"...", kAttrDirectory, true},
      {L"..x", kAttrDirectory, true},
      {L".", kAttrDirectory, false},
      {L"..", kAttrDirectory, false},
      {L"h", kAttrDirectory | kAttrHidden, false},
      {L"s", kAttrDirectory | kAttrSystem, false},
      {L"v", kAttrDirectory | kAttrVolumeLabel, false},
      {L"hs", kAttrDirectory | kAttrHidden | kAttrSystem, false},
      {L"file.txt", 0x20, false},
      {L"file.txt", 0, false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsCopyTarget(c.name, c.attr), c.target) << c.name << L" " << c.attr;
}

TEST(KeepsExistingEntry, AsThePlatformCopyRefusesToOverwrite) {
  const struct { std::uint32_t existing, source; bool keeps; } cases[] = {
      {0x20, 0x20, false},
      {0x80, 0x20, false},
      {kAttrReadOnly, 0x20, true},
      {kAttrReadOnly, kAttrReadOnly, true},
      {kAttrDirectory, 0x20, true},
      {kAttrHidden, 0x20, true},
      {kAttrHidden, kAttrHidden, false},
      {kAttrSystem, kAttrHidden, true},
      {kAttrHidden | kAttrSystem, kAttrHidden, true},
      {kAttrHidden | kAttrSystem, kAttrHidden | kAttrSystem | 0x20, false},
      {0x20, kAttrHidden | kAttrReadOnly, false},
  };
  for (const auto& c : cases) EXPECT_EQ(KeepsExistingEntry(c.existing, c.source), c.keeps) << c.existing << " " << c.source;
}

}  // namespace
