#include "console/Utf8.h"

#include <gtest/gtest.h>

#include <random>

namespace {

TEST(Utf8, EncodesEveryRangeAndReplacesLoneSurrogates) {
  const struct { std::wstring in; std::string out; } cases[] = {
      {L"", ""},
      {L"abc", "abc"},
      {std::wstring(1, L'\0'), std::string(1, '\0')},
      {L"\x00e9", "\xc3\xa9"},                                  // é
      {L"\x4e2d\x6587", "\xe4\xb8\xad\xe6\x96\x87"},            // 中文
      {std::wstring{wchar_t(0xD83D), wchar_t(0xDE00)}, "\xf0\x9f\x98\x80"},  // 😀 as a pair
      {std::wstring{wchar_t(0xD83D)}, "\xef\xbf\xbd"},           // high surrogate alone
      {std::wstring{wchar_t(0xDE00), L'x'}, "\xef\xbf\xbdx"},    // low surrogate first
      {std::wstring{wchar_t(0xD83D), wchar_t(0xD83D), wchar_t(0xDE00)}, "\xef\xbf\xbd\xf0\x9f\x98\x80"},
  };
  for (const auto& c : cases) EXPECT_EQ(core::ToUtf8(c.in), c.out);
}

TEST(Utf8, DecodesAndReplacesEachMalformedSequence) {
  const struct { std::string in; std::wstring out; } cases[] = {
      {"", L""},
      {"C:\\Users", L"C:\\Users"},
      {"\xc3\xa9", L"\x00e9"},
      {"\xf0\x9f\x98\x80", std::wstring{wchar_t(0xD83D), wchar_t(0xDE00)}},
      {"\xc3", L"\xfffd"},                  // cut short at the end
      {"\xc3x", L"\xfffdx"},                // cut short by a plain character, which stays
      {"\xc0\xaf", L"\xfffd\xfffd"},        // overlong lead bytes are never valid
      {"\xe0\x80\xaf", L"\xfffd"},          // overlong three-byte form
      {"\xed\xa0\x80", L"\xfffd"},          // an encoded surrogate
      {"\xf4\x90\x80\x80", L"\xfffd"},      // past U+10FFFF
      {"\x80z", L"\xfffdz"},                // a stray continuation byte
      {"\xff", L"\xfffd"},
  };
  for (const auto& c : cases) EXPECT_EQ(core::FromUtf8(c.in), c.out) << c.in;
}

TEST(Utf8, RandomTextRoundTripsAndRandomBytesDecodeToValidText) {
  std::mt19937 rng(7);
  for (int round = 0; round < 2000; ++round) {
    std::wstring text;
    const int n = static_cast<int>(rng() % 12);
    for (int i = 0; i < n; ++i) {
      char32_t c = rng() % 0x110000;
      if (c >= 0xD800 && c <= 0xDFFF) c = 0x20AC;
      if (c >= 0x10000) {
        c -= 0x10000;
        text += static_cast<wchar_t>(0xD800 + (c >> 10));
        text += static_cast<wchar_t>(0xDC00 + (c & 0x3FF));
      } else {
        text += static_cast<wchar_t>(c);
      }
    }
    ASSERT_EQ(core::FromUtf8(core::ToUtf8(text)), text);

    std::string bytes(rng() % 16, '\0');
    for (char& b : bytes) b = static_cast<char>(rng() & 0xFF);
    const std::wstring decoded = core::FromUtf8(bytes);
    // Whatever came in, what comes out encodes without a replacement of its own making.
    ASSERT_EQ(core::FromUtf8(core::ToUtf8(decoded)), decoded);
  }
}

}  // namespace
