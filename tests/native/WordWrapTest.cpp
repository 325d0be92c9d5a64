#include "core/WordWrap.h"

#include <gtest/gtest.h>

namespace {

using Lines = std::vector<std::wstring>;

// Every character 5 pixels wide, like a fixed-pitch font.
int Fixed(std::wstring_view s) { return static_cast<int>(s.size()) * 5; }

TEST(WordWrap, BreaksAtBlanksWithinTheWidth) {
  const struct { const wchar_t* text; int width; Lines lines; } cases[] = {
      {L"one two three", 100, {L"one two three"}},
      {L"one two three", 35, {L"one two", L"three"}},
      {L"one two three", 34, {L"one", L"two", L"three"}},
      // A word wider than the width stands alone, unbroken.
      {L"a verylongword b", 30, {L"a", L"verylongword", L"b"}},
      // Blanks inside a line stay; blanks at a break and at the end go.
      {L"a  b    c", 25, {L"a  b", L"c"}},
      {L"end   ", 100, {L"end"}},
      // Leading blanks of a paragraph are text.
      {L"  x", 100, {L"  x"}},
      {L"", 100, {L""}},
  };
  for (const auto& c : cases) EXPECT_EQ(core::WrapText(c.text, c.width, Fixed), c.lines) << c.text;
}

TEST(WordWrap, LineBreaksStartNewLinesAndAmpersandIsText) {
  EXPECT_EQ(core::WrapText(L"first\r\nsecond", 1000, Fixed), (Lines{L"first", L"second"}));
  EXPECT_EQ(core::WrapText(L"a\nb\rc", 1000, Fixed), (Lines{L"a", L"b", L"c"}));
  EXPECT_EQ(core::WrapText(L"a\r\n\r\nb", 1000, Fixed), (Lines{L"a", L"", L"b"}));
  EXPECT_EQ(core::WrapText(L"&Run && go", 1000, Fixed), (Lines{L"&Run && go"}));
}

TEST(WordWrap, TwoParagraphHintWrapsEachParagraphOnItsOwn) {
  const std::wstring hint =
      L"If Selected, all exsisting file in distenation directory will be overwriten.\r\n"
      L"Cousion: This operation cannot be undon!";
  const auto lines = core::WrapText(hint, 178, Fixed);  // 35 characters a line
  EXPECT_EQ(lines, (Lines{L"If Selected, all exsisting file in", L"distenation directory will be", L"overwriten.",
                          L"Cousion: This operation cannot be", L"undon!"}));
  for (const auto& l : lines) EXPECT_LE(Fixed(l), 178) << l;
  EXPECT_EQ(core::WidestLine(lines, Fixed), Fixed(L"If Selected, all exsisting file in"));
}

}  // namespace
