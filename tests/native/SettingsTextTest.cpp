#include "core/SettingsText.h"

#include <gtest/gtest.h>

#include <climits>
#include <cwchar>
#include <random>
#include <string>
#include <vector>

namespace {

using core::Position4;

TEST(StrToIntDef, AcceptsOnlyPlainDecimalIntegersWithinRange) {
  const struct { const wchar_t* in; int out; } cases[] = {
      {L"0", 0},
      {L"96", 96},
      {L"-1", -1},
      {L"+7", 7},
      {L"-0", 0},
      {L"007", 7},
      {L"2147483647", INT_MAX},
      {L"-2147483648", INT_MIN},
      {L"00000000000000000000042", 42},
      // Everything below is not a decimal integer and takes the default.
      {L"2147483648", -5},
      {L"-2147483649", -5},
      {L"99999999999999999999", -5},
      {L"", -5},
      {L"-", -5},
      {L"+", -5},
      {L"+-1", -5},
      {L" 1", -5},
      {L"1 ", -5},
      {L"1,2", -5},
      {L"0x10", -5},
      {L"$10", -5},
      {L"1e3", -5},
      {L"12a", -5},
      {L"\x0661", -5},  // an Arabic-Indic digit is no decimal digit here
  };
  for (const auto& c : cases) EXPECT_EQ(core::StrToIntDef(c.in, -5), c.out) << '"' << c.in << '"';
  EXPECT_EQ(core::StrToIntDef(std::wstring(L"1\0" L"2", 3), 9), 9);  // an embedded NUL is no digit
}

TEST(ParsePosition, ReadsFourWordsSeparatedByRunsOfBlanksAndCommas) {
  const Position4 d{-1, -2, -3, -4};
  const struct { const wchar_t* in; Position4 out; } cases[] = {
      {L"10,20,372,223", {10, 20, 372, 223}},
      {L"-32000,-32000,-1,-1", {-32000, -32000, -1, -1}},
      {L"  10 ,, 20,,,30   40  ", {10, 20, 30, 40}},
      {L",,,10", {10, -2, -3, -4}},
      {L"10,20", {10, 20, -3, -4}},
      {L"", {-1, -2, -3, -4}},
      {L" , ,", {-1, -2, -3, -4}},
      {L"a,20,b,40", {-1, 20, -3, 40}},
      {L"10;20,30,40", {-1, 30, 40, -4}},  // ";" is no separator: "10;20" is one non-numeric word
      {L"1,2,3,4,5,6", {1, 2, 3, 4}},
      {L"1\t2,3,4", {-1, 3, 4, -4}},  // a tab is no separator either
      {L"99999999999,2,3,4", {-1, 2, 3, 4}},
  };
  for (const auto& c : cases) EXPECT_EQ(core::ParsePosition(c.in, d), c.out) << '"' << c.in << '"';
}

TEST(FormatPosition, JoinsWithCommasWithoutBlanksAndReadsBack) {
  EXPECT_EQ(core::FormatPosition({10, 20, 372, 223}), L"10,20,372,223");
  const Position4 extremes{INT_MIN, INT_MAX, 0, -1};
  EXPECT_EQ(core::FormatPosition(extremes), L"-2147483648,2147483647,0,-1");
  EXPECT_EQ(core::ParsePosition(core::FormatPosition(extremes), {1, 1, 1, 1}), extremes);
}

TEST(ParseBoolean, KnowsTrueAndFalseInAnyCaseAndNothingElse) {
  for (const wchar_t* t : {L"False", L"false", L"FALSE", L"fAlSe"}) EXPECT_EQ(core::ParseBoolean(t), false) << t;
  for (const wchar_t* t : {L"True", L"true", L"TRUE", L"tRuE"}) EXPECT_EQ(core::ParseBoolean(t), true) << t;
  for (const wchar_t* t : {L"", L"0", L"1", L"no", L"yes", L" False", L"False ", L"Fals", L"Truee", L"T"})
    EXPECT_EQ(core::ParseBoolean(t), std::nullopt) << '"' << t << '"';
  EXPECT_EQ(core::BooleanText(true), L"True");
  EXPECT_EQ(core::BooleanText(false), L"False");
}

TEST(SplitStoredProp, SplitsAtTheFirstDotAndTrimsBothParts) {
  const auto split = core::SplitStoredProp(L"BrowseFileDlg.InitialDir");
  ASSERT_TRUE(split);
  EXPECT_EQ(split->component, L"BrowseFileDlg");
  EXPECT_EQ(split->property, L"InitialDir");

  const auto padded = core::SplitStoredProp(L"  edFolder \t.\r Text  ");
  ASSERT_TRUE(padded);
  EXPECT_EQ(padded->component, L"edFolder");
  EXPECT_EQ(padded->property, L"Text");

  const auto nested = core::SplitStoredProp(L"Font.Style.Bold");
  ASSERT_TRUE(nested);
  EXPECT_EQ(nested->component, L"Font");
  EXPECT_EQ(nested->property, L"Style.Bold");

  for (const wchar_t* bad : {L"", L".", L"edFolder", L"edFolder.", L".Text", L" . ", L"edFolder. \t"})
    EXPECT_FALSE(core::SplitStoredProp(bad)) << '"' << bad << '"';
}

TEST(StoredNames, ValueNameAndScreenSizeTag) {
  EXPECT_EQ(core::StoredValueName(L"cbOverWrite", L"Checked"), L"cbOverWrite_Checked");
  EXPECT_EQ(core::ScreenSizeTag(1024, 768), L"(1024x768)");
  EXPECT_EQ(L"NormPos" + core::ScreenSizeTag(1920, 1080), L"NormPos(1920x1080)");
}

TEST(ShowStateFromShowCmd, MapsTheSystemsShowCommands) {
  using core::ShowState;
  const ShowState start = ShowState::Normal;
  for (int cmd : {1, 5, 9}) EXPECT_EQ(core::ShowStateFromShowCmd(cmd, ShowState::Maximized), ShowState::Normal);
  for (int cmd : {2, 6, 7}) EXPECT_EQ(core::ShowStateFromShowCmd(cmd, start), ShowState::Minimized) << cmd;
  EXPECT_EQ(core::ShowStateFromShowCmd(3, start), ShowState::Maximized);
  for (int cmd : {0, 4, 8, 10, 11, -1, INT_MIN, INT_MAX}) {
    EXPECT_EQ(core::ShowStateFromShowCmd(cmd, start), start) << cmd;
    EXPECT_EQ(core::ShowStateFromShowCmd(cmd, ShowState::Maximized), ShowState::Maximized) << cmd;
  }
}

TEST(CheckedAdd, GivesNothingOutsideTheRangeOfInt) {
  EXPECT_EQ(core::CheckedAdd(10, 362), 372);
  EXPECT_EQ(core::CheckedAdd(-400, 362), -38);
  EXPECT_EQ(core::CheckedAdd(INT_MAX - 362, 362), INT_MAX);
  EXPECT_EQ(core::CheckedAdd(INT_MAX, 362), std::nullopt);
  EXPECT_EQ(core::CheckedAdd(INT_MAX - 100, 362), std::nullopt);
  EXPECT_EQ(core::CheckedAdd(INT_MIN, -1), std::nullopt);
  EXPECT_EQ(core::CheckedAdd(INT_MIN, 362), INT_MIN + 362);
}

// --- Arbitrary text: registry values may hold anything. The parsers must never fail and must
// give exactly what a plain second reading of the rules gives.

std::wstring RandomText(std::mt19937& rng) {
  static const std::wstring pieces[] = {
      L"0", L"1", L"7", L"9", L"-", L"+", L" ", L",", L".", L"\t", std::wstring(1, L'\0'), L"a", L"x", L"$",
      L"True", L"fAlSe", L"edFolder", L"Text", L"2147483647", L"2147483648", L"-2147483648", L"2147483649", L"99999999999",
      L"\x00e9", L"\xd800", L"\xffff", L"\x0661", L"\x3000", L"\x7f",
  };
  std::uniform_int_distribution<int> length(0, 14);
  std::uniform_int_distribution<size_t> pick(0, std::size(pieces) - 1);
  std::uniform_int_distribution<int> anyChar(0, 0xffff);
  std::bernoulli_distribution raw(0.2);
  std::wstring s;
  for (int n = length(rng); n > 0; --n) {
    if (raw(rng)) s.push_back(static_cast<wchar_t>(anyChar(rng)));
    else s += pieces[pick(rng)];
  }
  return s;
}

// Second reading of the decimal rule, written differently on purpose.
std::optional<int> OracleInt(const std::wstring& w) {
  size_t i = (!w.empty() && (w[0] == L'-' || w[0] == L'+')) ? 1 : 0;
  std::wstring digits = w.substr(i);
  if (digits.empty()) return std::nullopt;
  for (wchar_t c : digits)
    if (c < L'0' || c > L'9') return std::nullopt;
  const size_t nz = digits.find_first_not_of(L'0');
  digits = nz == std::wstring::npos ? L"0" : digits.substr(nz);
  if (digits.size() > 10) return std::nullopt;
  long long v = std::wcstoll(digits.c_str(), nullptr, 10);
  if (i == 1 && w[0] == L'-') v = -v;
  if (v < INT_MIN || v > INT_MAX) return std::nullopt;
  return static_cast<int>(v);
}

std::vector<std::wstring> OracleWords(const std::wstring& s) {
  std::vector<std::wstring> words;
  size_t pos = 0;
  while ((pos = s.find_first_not_of(L" ,", pos)) != std::wstring::npos) {
    const size_t end = s.find_first_of(L" ,", pos);
    words.push_back(s.substr(pos, end == std::wstring::npos ? std::wstring::npos : end - pos));
    if (end == std::wstring::npos) break;
    pos = end;
  }
  return words;
}

TEST(SettingsTextRandomised, ArbitraryTextNeverBreaksTheParsersAndGivesTheirDefaults) {
  std::mt19937 rng(20240611);
  const Position4 defaults{111, -222, 333, -444};
  int numbers = 0, fallbacks = 0;
  for (int round = 0; round < 100000; ++round) {
    const std::wstring s = RandomText(rng);

    const auto expected = OracleInt(s);
    ASSERT_EQ(core::StrToIntDef(s, -77), expected.value_or(-77)) << round;
    (expected ? numbers : fallbacks)++;

    const auto words = OracleWords(s);
    const Position4 p = core::ParsePosition(s, defaults);
    for (size_t k = 0; k < 4; ++k) {
      const std::optional<int> w = k < words.size() ? OracleInt(words[k]) : std::nullopt;
      ASSERT_EQ(p[k], w.value_or(defaults[k])) << "round " << round << " word " << k + 1;
    }

    const auto b = core::ParseBoolean(s);
    if (b) ASSERT_TRUE(s.size() == (*b ? 4u : 5u));
    else ASSERT_FALSE(s == L"True" || s == L"False" || s == L"true" || s == L"FALSE");

    const auto split = core::SplitStoredProp(s);
    const size_t dot = s.find(L'.');
    if (split) {
      ASSERT_NE(dot, std::wstring::npos);
      ASSERT_FALSE(split->component.empty());
      ASSERT_FALSE(split->property.empty());
      ASSERT_NE(s.substr(0, dot).find(split->component), std::wstring::npos);
      ASSERT_EQ(split->component.find(L'.'), std::wstring::npos);
      for (const auto& part : {split->component, split->property}) {
        ASSERT_GT(part.front(), L' ');
        ASSERT_GT(part.back(), L' ');
      }
    } else if (dot != std::wstring::npos) {
      // Refused although it has a dot: one side is blank once trimmed.
      auto blank = [](const std::wstring& t) {
        for (wchar_t c : t)
          if (c > L' ') return false;
        return true;
      };
      ASSERT_TRUE(blank(s.substr(0, dot)) || blank(s.substr(dot + 1))) << round;
    }
  }
  // The generator reaches both outcomes often enough to mean something.
  EXPECT_GT(numbers, 1000);
  EXPECT_GT(fallbacks, 1000);
}

}  // namespace
