#include "core/Text.h"

#include <gtest/gtest.h>

namespace {

TEST(Trim, RemovesControlCharactersAndBlanksAtBothEndsOnly) {
  const struct { const wchar_t* in; const wchar_t* out; } cases[] = {
      {L"", L""},
      {L"   ", L""},
      {L" \t C:\\Data \r\n", L"C:\\Data"},
      {L"a b", L"a b"},
      {L"\x1f" L"x" L"\x01", L"x"},
      {L"\x21" L"x", L"\x21" L"x"},  // "!" is above 32 and stays
  };
  for (const auto& c : cases) EXPECT_EQ(core::Trim(c.in), c.out) << c.in;
}

TEST(SameText, IgnoresAsciiCaseOnly) {
  EXPECT_TRUE(core::SameText(L"edFolder", L"EDFOLDER"));
  EXPECT_TRUE(core::SameText(L"", L""));
  EXPECT_FALSE(core::SameText(L"edFolder", L"edFolde"));
  EXPECT_FALSE(core::SameText(L"a", L"b"));
}

TEST(ErrorBoxText, AppendsFullStopOnlyAfterCharactersSortingAfterIt) {
  EXPECT_EQ(core::ErrorBoxText(L"Failed to create key Main"), L"Failed to create key Main.");
  EXPECT_EQ(core::ErrorBoxText(L"Invalid data type for 'Flags'"), L"Invalid data type for 'Flags'");
  EXPECT_EQ(core::ErrorBoxText(L"Done."), L"Done.");
  EXPECT_EQ(core::ErrorBoxText(L"Code 7"), L"Code 7.");  // digits sort after "."
  EXPECT_EQ(core::ErrorBoxText(L"a-"), L"a-");           // "-" sorts before "."
  EXPECT_EQ(core::ErrorBoxText(L""), L"");
}

}  // namespace
