#include "core/CopyRules.h"

#include <gtest/gtest.h>

#include "core/CopyOutcome.h"

namespace {

using namespace core;

TEST(ClassifyEntry, FoldersReceiveTheCopyUnlessHiddenSystemOrALinkNotFollowed) {
  using K = EntryKind;
  constexpr std::uint32_t kReparse = kAttrReparsePoint;
  const struct { const wchar_t* name; std::uint32_t attr; K plain, following; } cases[] = {
      {L"anna", kAttrDirectory, K::Target, K::Target},
      {L"anna", kAttrDirectory | kAttrReadOnly | 0x20, K::Target, K::Target},  // archive
      {L".dot", kAttrDirectory, K::Target, K::Target},
      {L"...", kAttrDirectory, K::Target, K::Target},
      {L"..x", kAttrDirectory, K::Target, K::Target},
      {L"link", kAttrDirectory | kReparse, K::Link, K::Target},
      {L"link", kAttrDirectory | kReparse | 0x20 | kAttrReadOnly, K::Link, K::Target},
      {L"hiddenlink", kAttrDirectory | kReparse | kAttrHidden, K::Hidden, K::Hidden},
      {L".", kAttrDirectory, K::Ignored, K::Ignored},
      {L"..", kAttrDirectory, K::Ignored, K::Ignored},
      {L"h", kAttrDirectory | kAttrHidden, K::Hidden, K::Hidden},
      {L"s", kAttrDirectory | kAttrSystem, K::System, K::System},
      {L"hs", kAttrDirectory | kAttrHidden | kAttrSystem, K::Hidden, K::Hidden},
      {L"systemlink", kAttrDirectory | kReparse | kAttrSystem, K::System, K::System},
      {L"v", kAttrDirectory | kAttrVolumeLabel, K::Ignored, K::Ignored},
      {L"file.txt", 0x20, K::Ignored, K::Ignored},
      {L"file.txt", 0, K::Ignored, K::Ignored},
      {L"filelink", 0x20 | kReparse, K::Ignored, K::Ignored},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ClassifyEntry(c.name, c.attr, false), c.plain) << c.name << L" " << c.attr;
    EXPECT_EQ(ClassifyEntry(c.name, c.attr, true), c.following) << c.name << L" " << c.attr;
  }
}

TEST(KeepsExistingEntry, AsThePlatformCopyRefusesToOverwriteAndSaysWhy) {
  constexpr std::uint32_t RO = core::kErrorEntryReadOnly, H = core::kErrorEntryHidden, S = core::kErrorEntrySystem;
  const struct { std::uint32_t existing, source; bool keeps; std::uint32_t why; } cases[] = {
      {0x20, 0x20, false, 0},
      {0x80, 0x20, false, 0},
      {kAttrReadOnly, 0x20, true, RO},
      {kAttrReadOnly, kAttrReadOnly, true, RO},
      {kAttrDirectory, 0x20, true, 0},  // no file: that is told otherwise
      {kAttrHidden, 0x20, true, H},
      {kAttrHidden, kAttrHidden, false, 0},
      {kAttrSystem, kAttrHidden, true, S},
      {kAttrHidden | kAttrSystem, kAttrHidden, true, S},
      {kAttrHidden | kAttrSystem, 0x20, true, H},
      {kAttrHidden | kAttrSystem | kAttrReadOnly, 0x20, true, RO},  // read-only named first
      {kAttrHidden | kAttrSystem, kAttrHidden | kAttrSystem | 0x20, false, 0},
      {0x20, kAttrHidden | kAttrReadOnly, false, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(KeepsExistingEntry(c.existing, c.source), c.keeps) << c.existing << " " << c.source;
    EXPECT_EQ(ProtectionOf(c.existing, c.source), c.why) << c.existing << " " << c.source;
  }
}

}  // namespace
