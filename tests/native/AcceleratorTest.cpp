#include "core/Accelerator.h"

#include <gtest/gtest.h>

namespace {

TEST(Accelerator, ParsesMarkedLetterAndLiteralAmpersands) {
  const struct { const wchar_t* caption; const wchar_t* text; std::size_t underline; } cases[] = {
      {L"&Run", L"Run", 0},
      {L"Cl&ose", L"Close", 2},
      {L"OK", L"OK", std::wstring::npos},
      {L"A&&B", L"A&B", std::wstring::npos},
      {L"&&&X", L"&X", 1},
      {L"end&", L"end&", std::wstring::npos},
  };
  for (const auto& c : cases) {
    const auto parsed = core::ParseAccelerator(c.caption);
    EXPECT_EQ(parsed.text, c.text) << c.caption;
    EXPECT_EQ(parsed.underline, c.underline) << c.caption;
  }
}

TEST(Accelerator, MatchesLetterWithoutRegardToCase) {
  EXPECT_TRUE(core::IsAccelerator(L'r', L"&Run"));
  EXPECT_TRUE(core::IsAccelerator(L'R', L"&Run"));
  EXPECT_FALSE(core::IsAccelerator(L'u', L"&Run"));
  EXPECT_FALSE(core::IsAccelerator(L'O', L"OK"));
}

}  // namespace
