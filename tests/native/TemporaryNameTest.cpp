#include "core/TemporaryName.h"

#include <gtest/gtest.h>

#include "core/NamePattern.h"

namespace {

using core::TemporaryName;
using core::TemporarySlot;

TEST(TemporaryName, NamesTheSlotSoThatItCanBeReadBackAndMatchesTheListingPattern) {
  for (std::uint32_t slot : {0u, 1u, 7u, 10u, 4294967295u}) {
    const std::wstring name = TemporaryName(slot);
    EXPECT_EQ(TemporarySlot(name), slot) << name;
    EXPECT_TRUE(core::MatchesPattern(name, core::kTemporaryPattern)) << name;
  }
  EXPECT_EQ(TemporaryName(3), L"~QENFanlet-3.tmp");
}

TEST(TemporaryName, OnlyTheProgramsOwnExactFormIsRecognised) {
  // A stale-file sweep deletes what this accepts: anything else must be left alone.
  const wchar_t* others[] = {
      L"",
      L"~QENFanlet-.tmp",
      L"~QENFanlet-3.tmp.txt",
      L"~QENFanlet-3.TMP",
      L"~qenfanlet-3.tmp",
      L"~QENFanlet-03.tmp",
      L"~QENFanlet--3.tmp",
      L"~QENFanlet-+3.tmp",
      L"~QENFanlet-3 .tmp",
      L"~QENFanlet-7a2b.tmp",
      L"~QENFanlet-4294967296.tmp",   // beyond any slot
      L"~QENFanlet-99999999999.tmp",
      L"~QENFanlet-00001a2b-01dc6e2f12345678-00000003.tmp",  // the form of earlier versions
      L"report.tmp",
  };
  for (const wchar_t* name : others) EXPECT_FALSE(TemporarySlot(name)) << name;
}

}  // namespace
