#include "core/TemporaryName.h"

#include <gtest/gtest.h>

#include "core/NamePattern.h"

namespace {

using core::TemporaryName;
using core::TemporaryNameOwner;
using core::TemporaryOwner;

TEST(TemporaryName, NamesTheOwnerSoThatItCanBeReadBackAndMatchesTheListingPattern) {
  const TemporaryOwner owners[] = {{0, 0}, {0x1234, 0x01dc6e2f12345678}, {0xffffffff, 0xffffffffffffffff}};
  for (const auto& owner : owners) {
    for (std::uint32_t serial : {0u, 7u, 0xffffffffu}) {
      const std::wstring name = TemporaryName(owner, serial);
      EXPECT_EQ(TemporaryNameOwner(name), owner) << name;
      EXPECT_TRUE(core::MatchesPattern(name, core::kTemporaryPattern)) << name;
    }
  }
  EXPECT_EQ(TemporaryName({0x1a2b, 0x01dc6e2f12345678}, 3), L"~QENFanlet-00001a2b-01dc6e2f12345678-00000003.tmp");
}

TEST(TemporaryName, OnlyTheProgramsOwnExactFormIsRecognised) {
  // A stale-file sweep deletes what this accepts: anything else must be left alone.
  const wchar_t* others[] = {
      L"",
      L"~QENFanlet-.tmp",
      L"~QENFanlet-00001a2b-01dc6e2f12345678-00000003.tmp.txt",
      L"~QENFanlet-00001a2b-01dc6e2f12345678-00000003.TMP",
      L"~qenfanlet-00001a2b-01dc6e2f12345678-00000003.tmp",
      L"~QENFanlet-00001A2B-01dc6e2f12345678-00000003.tmp",
      L"~QENFanlet-1a2b-01dc6e2f12345678-00000003.tmp",
      L"~QENFanlet-00001a2b-01dc6e2f1234567-000000003.tmp",
      L"~QENFanlet-00001a2b_01dc6e2f12345678-00000003.tmp",
      L"~QENFanlet-00001a2b-01dc6e2f12345678-0000000g.tmp",
      L"~QENFanlet-0000 a2b-01dc6e2f12345678-00000003.tmp",
      L"~QENFanlet-7a2b.tmp",  // the form of earlier versions: no creation time, so never removed
      L"report.tmp",
  };
  for (const wchar_t* name : others) EXPECT_FALSE(TemporaryNameOwner(name)) << name;
}

}  // namespace
