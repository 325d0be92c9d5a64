// Names are folded as the file system compares them: two names fold to the same text exactly when
// the file system takes them for the same entry, whatever the user's language.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "platform/FileSystem.h"

namespace {

std::string Utf8(const std::wstring& text) {
  std::string out(static_cast<size_t>(::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr)), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, out.data(), static_cast<int>(out.size()), nullptr, nullptr);
  out.pop_back();
  return out;
}

TEST(CaseFolding, TwoNamesFoldAlikeExactlyWhenTheFileSystemTakesThemForOneEntry) {
  wchar_t temp[MAX_PATH];
  ::GetTempPathW(MAX_PATH, temp);
  const std::wstring folder = std::wstring(temp) + L"fanlet-fold-" + std::to_wstring(::GetCurrentProcessId());
  ASSERT_TRUE(::CreateDirectoryW(folder.c_str(), nullptr));

  // Each pair: a name, and another spelling of it that some casing rules take for the same.
  const struct {
    const wchar_t* name;
    const wchar_t* other;
  } pairs[] = {
      {L"profile", L"PROFILE"},
      {L"\u00e4rger", L"\u00c4RGER"},           // ä, Ä
      {L"\u00ff", L"\u0178"},                   // ÿ, Ÿ: outside Latin-1 once upper-cased
      {L"\u044f\u0449\u0438\u043a", L"\u042f\u0429\u0418\u041a"},  // Cyrillic
      {L"\u03c3\u03c2", L"\u03a3\u03a3"},       // σ and final ς, both Σ
      {L"i", L"\u0130"},                        // i and Turkish İ
      {L"\u0131", L"I"},                        // Turkish ı and I
      {L"\u00df", L"SS"},                       // ß: no single upper-case letter
      {L"\u00df", L"\u1e9e"},                   // ß and capital ẞ
      {L"\u017f", L"S"},                        // long s
      {L"\u212a", L"k"},                        // Kelvin sign
      {L"\u00b5", L"\u039c"},                   // micro sign and Greek Μ
      {L"\u01c6", L"\u01c5"},                   // dž and its title case
      {L"\uff41", L"\uff21"},                   // full-width a, A
      {L"\U00010428", L"\U00010400"},          // Deseret, beyond the 16-bit range
  };
  for (const auto& pair : pairs) {
    SCOPED_TRACE(Utf8(pair.name) + " / " + Utf8(pair.other));
    const std::wstring path = folder + L"\\x" + pair.name;
    HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    ::CloseHandle(file);
    const bool oneEntry = ::GetFileAttributesW((folder + L"\\x" + pair.other).c_str()) != INVALID_FILE_ATTRIBUTES;
    EXPECT_EQ(platform::FoldCase(pair.name) == platform::FoldCase(pair.other), oneEntry)
        << (oneEntry ? "the file system takes them for one entry" : "the file system tells them apart");
    ::DeleteFileW(path.c_str());
  }
  // The folded text keeps its length: one unit for one.
  EXPECT_EQ(platform::FoldCase(L"stra\u00dfe"), L"STRA\u00dfE");
  EXPECT_EQ(platform::FoldCase(L""), L"");
  ::RemoveDirectoryW(folder.c_str());
}

}  // namespace
