// What the program declares to Windows in its manifest, read back from the built QENFanlet.exe,
// and what that manifest does for a program that carries it (these tests carry the same one).
#include <gtest/gtest.h>
#include <windows.h>

#include <cwctype>
#include <string>

namespace {

std::wstring ProgramPath() {
  // build/windows/tests/windows/<test>.exe -> build/windows/QENFanlet.exe
  wchar_t self[MAX_PATH];
  ::GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring path = self;
  for (int i = 0; i < 3; ++i) path = path.substr(0, path.find_last_of(L'\\'));
  return path + L"\\QENFanlet.exe";
}

std::string ManifestOf(const std::wstring& program) {
  HMODULE image = ::LoadLibraryExW(program.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  if (!image) return {};
  std::string text;
  if (HRSRC info = ::FindResourceW(image, MAKEINTRESOURCEW(1), RT_MANIFEST)) {
    const char* data = static_cast<const char*>(::LockResource(::LoadResource(image, info)));
    text.assign(data, ::SizeofResource(image, info));
  }
  ::FreeLibrary(image);
  return text;
}

// The whole element that starts with `open` (up to its closing "/>" or "</name>"), or "".
std::string Element(const std::string& xml, const std::string& open, size_t from = 0) {
  const size_t at = xml.find("<" + open, from);
  if (at == std::string::npos) return {};
  const size_t end = xml.find(">", at);
  return end == std::string::npos ? std::string() : xml.substr(at, end - at + 1);
}

// The text inside the element that starts at `at`.
std::string ElementText(const std::string& xml, size_t at) {
  const size_t begin = xml.find('>', at) + 1;
  return xml.substr(begin, xml.find('<', begin) - begin);
}

TEST(ProgramManifest, AsksForTheHighestRightsTheUserHas) {
  const std::string xml = ManifestOf(ProgramPath());
  ASSERT_FALSE(xml.empty()) << "no manifest in the program";
  const std::string level = Element(xml, "requestedExecutionLevel");
  EXPECT_NE(level.find("level=\"highestAvailable\""), std::string::npos) << level;
  EXPECT_NE(level.find("uiAccess=\"false\""), std::string::npos) << level;
  EXPECT_EQ(xml.find("<requestedExecutionLevel", xml.find("<requestedExecutionLevel") + 1), std::string::npos);
}

TEST(ProgramManifest, DeclaresWindows7To11AsSupported) {
  const std::string xml = ManifestOf(ProgramPath());
  const size_t compat = xml.find("<compatibility xmlns=\"urn:schemas-microsoft-com:compatibility.v1\"");
  ASSERT_NE(compat, std::string::npos);
  const struct {
    const char* windows;
    const char* id;
  } versions[] = {
      {"7", "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}"},
      {"8", "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}"},
      {"8.1", "{1f676c76-80e1-4239-95bb-83d0f6d0da78}"},
      {"10 and 11", "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"},
  };
  const size_t end = xml.find("</compatibility>", compat);
  ASSERT_NE(end, std::string::npos);
  for (const auto& v : versions) {
    const size_t at = xml.find(std::string("<supportedOS Id=\"") + v.id + "\"/>", compat);
    EXPECT_TRUE(at != std::string::npos && at < end) << "Windows " << v.windows;
  }
}

TEST(ProgramManifest, DependsOnVersion6OfTheCommonControlsAndGetsIt) {
  const std::string xml = ManifestOf(ProgramPath());
  const std::string id = Element(xml, "assemblyIdentity", xml.find("<dependentAssembly>"));
  EXPECT_NE(id.find("name=\"Microsoft.Windows.Common-Controls\""), std::string::npos) << id;
  EXPECT_NE(id.find("version=\"6.0.0.0\""), std::string::npos) << id;
  EXPECT_NE(id.find("publicKeyToken=\"6595b64144ccf1df\""), std::string::npos) << id;
  EXPECT_NE(id.find("type=\"win32\""), std::string::npos) << id;

  // This test program carries the same manifest: the common controls it loads are those of the
  // version 6 assembly in the side-by-side store, not the system folder's version 5.
  HMODULE comctl = ::LoadLibraryW(L"comctl32.dll");
  ASSERT_NE(comctl, nullptr);
  wchar_t path[MAX_PATH] = {};
  ::GetModuleFileNameW(comctl, path, MAX_PATH);
  std::wstring lower = path;
  for (wchar_t& ch : lower) ch = static_cast<wchar_t>(::towlower(ch));
  EXPECT_NE(lower.find(L"\\winsxs\\"), std::wstring::npos) << testing::PrintToString(lower);
  EXPECT_NE(lower.find(L"microsoft.windows.common-controls_6595b64144ccf1df_6."), std::wstring::npos)
      << testing::PrintToString(lower);
  ::FreeLibrary(comctl);
}

TEST(ProgramManifest, DeclaresPerMonitorDpiAwarenessAndGetsIt) {
  const std::string xml = ManifestOf(ProgramPath());
  const size_t awareness = xml.find("<dpiAwareness xmlns=\"http://schemas.microsoft.com/SMI/2016/WindowsSettings\">");
  ASSERT_NE(awareness, std::string::npos) << "no dpiAwareness";
  EXPECT_EQ(ElementText(xml, awareness), "PerMonitorV2, PerMonitor");
  // Before Windows 10 1607 the older element is read: per monitor on 8.1, the system's DPI on 7.
  const size_t aware = xml.find("<dpiAware xmlns=\"http://schemas.microsoft.com/SMI/2005/WindowsSettings\">");
  ASSERT_NE(aware, std::string::npos) << "no dpiAware";
  EXPECT_EQ(ElementText(xml, aware), "true/pm");

  // A program carrying it is per-monitor aware (2) where the system knows of awareness.
  using GetContext = HANDLE WINAPI();
  using AwarenessOf = int WINAPI(HANDLE);
  HMODULE user32 = ::GetModuleHandleW(L"user32.dll");
  auto* context = reinterpret_cast<GetContext*>(
      reinterpret_cast<void*>(::GetProcAddress(user32, "GetThreadDpiAwarenessContext")));
  auto* awarenessOf = reinterpret_cast<AwarenessOf*>(
      reinterpret_cast<void*>(::GetProcAddress(user32, "GetAwarenessFromDpiAwarenessContext")));
  if (!context || !awarenessOf) GTEST_SKIP() << "a system without DPI awareness contexts";
  EXPECT_EQ(awarenessOf(context()), 2);
}

}  // namespace
