#include "console/StartList.h"

#include <gtest/gtest.h>

namespace {

using Lines = std::vector<std::wstring>;

// The bytes of `text` as UTF-16, little- or big-endian, with its byte order mark.
std::string Utf16(const std::wstring& text, bool little) {
  std::string bytes = little ? "\xff\xfe" : "\xfe\xff";
  for (wchar_t c : text) {
    const char lo = static_cast<char>(c & 0xFF), hi = static_cast<char>((c >> 8) & 0xFF);
    bytes += little ? lo : hi;
    bytes += little ? hi : lo;
  }
  return bytes;
}

TEST(StartList, OneFolderPerLineWithoutBlankOrCommentLines) {
  const struct { std::string in; Lines out; } cases[] = {
      {"", {}},
      {"\\\\pc042\\C$\\Users", {L"\\\\pc042\\C$\\Users"}},
      {"a\nb\n", {L"a", L"b"}},
      {"a\r\nb\r\n\r\n", {L"a", L"b"}},
      {"\n\n  \t\n# machines in room 4\na\n   # indented comment\nb", {L"a", L"b"}},
      {"  a  \n\tb\t\r\n", {L"a", L"b"}},              // blanks around a line do not count
      {"C:\\My Folders\\x y\n", {L"C:\\My Folders\\x y"}},  // those inside do
      {"a#b\n", {L"a#b"}},                            // "#" only starts a comment at the front
      {"\xef\xbb\xbf" "a\n", {L"a"}},                 // UTF-8 with its mark
      {"\xc3\xa9t\xc3\xa9\n", {L"\x00e9t\x00e9"}},    // UTF-8 without
      {"a\rb\n", {L"a\rb"}},                          // a lone CR is not a line end
  };
  for (const auto& c : cases) EXPECT_EQ(core::StartListLines(c.in), c.out) << c.in;
}

TEST(StartList, ReadsUtf16WithItsByteOrderMark) {
  const std::wstring text = L"# list\r\n\\\\pc1\\C$\\Users\r\n\x4e2d\x6587\r\n";
  const Lines expected = {L"\\\\pc1\\C$\\Users", L"\x4e2d\x6587"};
  EXPECT_EQ(core::StartListLines(Utf16(text, true)), expected);
  EXPECT_EQ(core::StartListLines(Utf16(text, false)), expected);
  // An odd byte at the end (a cut-off file) is dropped, not read past.
  EXPECT_EQ(core::StartListLines(Utf16(L"a\nb", true) + "x"), (Lines{L"a", L"b"}));
}

}  // namespace
