#include "core/Paths.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ExtractFileName, TakesThePartBehindTheLastSeparatorOrColon) {
  const struct { const wchar_t* path; const wchar_t* name; } cases[] = {
      {L"C:\\Data\\report.txt", L"report.txt"},
      {L"report.txt", L"report.txt"},
      {L"C:report.txt", L"report.txt"},
      {L"\\\\server\\share\\a b.doc", L"a b.doc"},
      {L"\\\\?\\C:\\x\\y.bin", L"y.bin"},
      {L"C:/data/report.txt", L"report.txt"},
      {L"C:\\data/sub\\r.txt", L"r.txt"},
      {L"C:\\Data\\", L""},
      {L"  ", L"  "},
      {L"C:\\\x0394\x03b5\\\x65e5\x672c.txt", L"\x65e5\x672c.txt"},
      {L"", L""},
  };
  for (const auto& c : cases) EXPECT_EQ(core::ExtractFileName(c.path), c.name) << c.path;
}

TEST(JoinPath, JoinsWithOneSeparatorAndKeepsWhatIsTyped) {
  EXPECT_EQ(core::JoinPath(L"C:\\Users", L"anna"), L"C:\\Users\\anna");
  // A folder typed with its separator at the end gets no second one.
  EXPECT_EQ(core::JoinPath(L"C:\\", L"anna"), L"C:\\anna");
  EXPECT_EQ(core::JoinPath(L"D:\\x\\", L"y"), L"D:\\x\\y");
  EXPECT_EQ(core::JoinPath(L"D:/x/", L"y"), L"D:/x/y");
  EXPECT_EQ(core::JoinPath(L"\\\\srv\\share\\", L"y"), L"\\\\srv\\share\\y");
  EXPECT_EQ(core::JoinPath(L"C:\\s\\\\a", L"y"), L"C:\\s\\\\a\\y");  // inside, as typed
  EXPECT_EQ(core::JoinPath(L" ", L"y"), L" \\y");
  EXPECT_EQ(core::JoinPath(L"rel", L"y"), L"rel\\y");
  EXPECT_EQ(core::SearchPattern(L"C:\\Users"), L"C:\\Users\\*.*");
  EXPECT_EQ(core::SearchPattern(L"C:\\"), L"C:\\*.*");
  EXPECT_EQ(core::SearchPattern(L"\\\\srv\\share"), L"\\\\srv\\share\\*.*");
}

TEST(NeedsVerbatimForm, OnlyForNamesEndingInDotOrBlank) {
  const struct { const wchar_t* name; bool needs; } cases[] = {
      {L"...", true}, {L"name.", true}, {L"name ", true}, {L"a. ", true},
      {L".dot", false}, {L"name", false}, {L"a.b", false}, {L" lead", false},
      {L".", false}, {L"..", false}, {L"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(core::NeedsVerbatimForm(c.name), c.needs) << c.name;
}

TEST(VerbatimForm, PrefixesEachAbsoluteFormAndDropsTrailingSeparators) {
  const struct { const wchar_t* full; const wchar_t* verbatim; } cases[] = {
      {L"C:\\Users", L"\\\\?\\C:\\Users"},
      {L"C:\\Users\\", L"\\\\?\\C:\\Users"},
      {L"c:\\", L"\\\\?\\c:"},
      {L"\\\\srv\\share\\x", L"\\\\?\\UNC\\srv\\share\\x"},
      {L"\\\\?\\C:\\x\\", L"\\\\?\\C:\\x"},
      {L"\\\\.\\C:\\x", L"\\\\?\\C:\\x"},
      {L"rel\\x", L""},
      {L"C:rel", L""},
      {L"", L""},
  };
  for (const auto& c : cases) EXPECT_EQ(core::VerbatimForm(c.full), c.verbatim) << c.full;
}

TEST(CopyDestination, PlainJoinUnlessTheSubfolderNameNeedsTheVerbatimForm) {
  std::wstring asked;
  auto full = [&](const std::wstring& p) {
    asked = p;
    if (p == L"rel") return std::wstring(L"C:\\cwd\\rel");
    if (p == L"C:\\s\\" || p == L"C:\\s") return std::wstring(L"C:\\s") + (p.back() == L'\\' ? L"\\" : L"");
    if (p == L"\\\\srv\\share") return p;
    return std::wstring();  // the platform could not resolve it
  };
  const struct { const wchar_t* folder; const wchar_t* file; const wchar_t* dest; const wchar_t* resolved; } cases[] = {
      {L"C:\\s\\a", L"f.txt", L"C:\\s\\a\\f.txt", L""},
      {L"C:\\s\\\\a", L"f.txt", L"C:\\s\\\\a\\f.txt", L""},
      {L"C:\\s\\.dot", L"f.txt", L"C:\\s\\.dot\\f.txt", L""},
      {L"C:\\s\\...", L"f.txt", L"\\\\?\\C:\\s\\...\\f.txt", L"C:\\s"},
      {L"C:\\s\\name.", L"f.txt", L"\\\\?\\C:\\s\\name.\\f.txt", L"C:\\s"},
      {L"C:\\s\\\\name ", L"f.txt", L"\\\\?\\C:\\s\\name \\f.txt", L"C:\\s\\"},
      {L"rel\\name.", L"f.txt", L"\\\\?\\C:\\cwd\\rel\\name.\\f.txt", L"rel"},
      {L"\\\\srv\\share\\x.", L"f.txt", L"\\\\?\\UNC\\srv\\share\\x.\\f.txt", L"\\\\srv\\share"},
      // The file name is read as the platform reads a final segment.
      {L"C:\\s\\name.", L"f.txt. ", L"\\\\?\\C:\\s\\name.\\f.txt", L"C:\\s"},
      // Typed verbatim: already literal, left alone.
      {L"\\\\?\\C:\\s\\name.", L"f.txt", L"\\\\?\\C:\\s\\name.\\f.txt", L""},
      // Not resolvable: the plain path, which the platform then refuses or resolves itself.
      {L"X:bad\\name.", L"f.txt", L"X:bad\\name.\\f.txt", L"X:bad"},
      // No name a file can have.
      {L"C:\\s\\a", L"", L"", L""},
      {L"C:\\s\\a", L".", L"", L""},
      {L"C:\\s\\a", L"..", L"", L""},
  };
  for (const auto& c : cases) {
    asked.clear();
    EXPECT_EQ(core::CopyDestination(c.folder, c.file, full), c.dest) << c.folder << L" + " << c.file;
    EXPECT_EQ(asked, c.resolved) << c.folder;
  }
}

}  // namespace

namespace {

TEST(CopyDestination, ASubPathGoesBetweenTheSubfolderAndTheName) {
  auto full = [](const std::wstring& p) { return p == L"C:\\s" ? p : std::wstring(); };
  const struct { const wchar_t* folder; const wchar_t* sub; const wchar_t* dest; } cases[] = {
      {L"C:\\s\\a", L"", L"C:\\s\\a\\f.txt"},
      {L"C:\\s\\a", L"x\\y", L"C:\\s\\a\\x\\y\\f.txt"},
      {L"C:\\s\\a", L"x/y", L"C:\\s\\a\\x/y\\f.txt"},
      {L"C:\\s\\name.", L"x/y", L"\\\\?\\C:\\s\\name.\\x\\y\\f.txt"},
      {L"\\\\?\\C:\\s\\a", L"x/y", L"\\\\?\\C:\\s\\a\\x\\y\\f.txt"},
  };
  for (const auto& c : cases) EXPECT_EQ(core::CopyDestination(c.folder, c.sub, L"f.txt", full), c.dest) << c.folder << L" " << c.sub;
}

TEST(SubPathSegments, SplitsOnEitherSeparatorAndRefusesWhatCouldLeaveTheSubfolder) {
  using Segments = std::vector<std::wstring>;
  const struct { const wchar_t* sub; std::optional<Segments> segments; } cases[] = {
      {L"AppData\\Roaming\\Vendor", Segments{L"AppData", L"Roaming", L"Vendor"}},
      {L"a/b\\\\c/", Segments{L"a", L"b", L"c"}},
      {L".config", Segments{L".config"}},
      {L"a\\..b", Segments{L"a", L"..b"}},
      {L"", std::nullopt},
      {L"\\", std::nullopt},
      {L"/", std::nullopt},
      {L"\\a", std::nullopt},
      {L"/a", std::nullopt},
      {L"C:a", std::nullopt},
      {L"C:\\a", std::nullopt},
      {L"a\\:b", std::nullopt},
      {L"..", std::nullopt},
      {L"a\\..\\..", std::nullopt},
      {L"a/./b", std::nullopt},
      {L"a\\...", std::nullopt},    // the platform reads "..." as ".."
      {L"a\\. .", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(core::SubPathSegments(c.sub), c.segments) << c.sub;
}

}  // namespace
