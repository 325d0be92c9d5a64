// The real program, driven by keys as a person would: two paths typed, Alt+R, Alt+C.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FileTree.h"
#include "StartedProgram.h"
#include "TestSupport.h"

using namespace testing_support;

namespace {

// build\windows\QENFanlet.exe, seen from build\windows\tests\windows\<this test>.exe.
std::wstring ProgramPath() {
  wchar_t self[MAX_PATH];
  ::GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring p(self);
  // Each pass cuts the last backslash and what follows: first the test's file name, then \windows,
  // then \tests, which leaves build\windows.
  for (int up = 0; up < 3; ++up) p.erase(p.find_last_of(L'\\'));
  return p + L"\\QENFanlet.exe";
}

// GetFocus sees only the calling thread's own input queue, so the other program's focus is read
// through its GUI thread. Null means the call failed or no window there has the focus.
HWND FocusOf(DWORD thread) {
  GUITHREADINFO info{};
  info.cbSize = sizeof(info);
  return ::GetGUIThreadInfo(thread, &info) ? info.hwndFocus : nullptr;
}

// The text of another process's edit box (GetWindowText would give its creation caption).
std::wstring EditText(HWND edit) {
  wchar_t buf[1024] = {};
  // The system carries WM_GETTEXT's buffer across processes. If the program doesn't answer within
  // five seconds, the zeroed buffer reads as an empty string.
  DWORD_PTR result = 0;
  ::SendMessageTimeoutW(edit, WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(buf), SMTO_ABORTIFHUNG, 5000, &result);
  return buf;
}

TEST(CopyRunEndToEnd, TypedPathsAltRCopiesIntoTheVisibleSubfoldersAndAltCEnds) {
  TempTree tree;
  const std::wstring start = tree / L"start";
  const std::string content = SomeBytes(11, 5000);
  MakeFolder(start);
  for (const wchar_t* name : {L"anna", L"bert", L"..."}) MakeFolder(start + L"\\" + name);
  MakeFolder(start + L"\\hidden", FILE_ATTRIBUTE_HIDDEN);
  MakeFolder(start + L"\\anna\\deeper");
  WriteBytes(start + L"\\report.txt", "in the start folder");
  MakeFolder(tree / L"src");
  WriteBytes(tree / L"src\\report.txt", content);

  StartedProgram program(ProgramPath(), ProgramStart{L"", tree.Root()});
  ASSERT_TRUE(program.Started()) << "error " << program.StartError();
  HWND main = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (main = program.TopWindow(L"QENFanletWindow")) && ::GetForegroundWindow() == main; },
                      std::chrono::seconds(30)));
  const DWORD thread = ::GetWindowThreadProcessId(main, nullptr);

  // Tab from the Overwrite box to the start folder, then to the file; each field selects its
  // text on arrival, so typing replaces whatever it held.
  const std::wstring typed[] = {start, tree / L"src\\report.txt"};
  HWND previous = nullptr;
  for (const std::wstring& text : typed) {
    PressKey(VK_TAB);
    HWND field = nullptr;
    ASSERT_TRUE(WaitFor([&] {
      field = FocusOf(thread);
      return field && field != previous && ClassOf(field) == L"Edit";
    }));
    TypeText(text);
    ASSERT_TRUE(WaitFor([&] { return EditText(field) == text; })) << EditText(field);
    previous = field;
  }

  PressKey('R', {VK_MENU});
  for (const wchar_t* name : {L"anna", L"bert", L"..."}) {
    const std::wstring copy = start + L"\\" + name + L"\\report.txt";
    EXPECT_TRUE(WaitFor([&] { return ReadBytes(copy) == content; })) << copy;
  }
  PressKey('C', {VK_MENU});
  const long code = program.ExitCode(std::chrono::seconds(30));
  ASSERT_NE(code, -1) << "the program did not end";
  EXPECT_EQ(code, 0);

  EXPECT_EQ(Entries(start + L"\\anna"), (std::vector<std::wstring>{L"deeper", L"report.txt"}));
  EXPECT_TRUE(Entries(start + L"\\anna\\deeper").empty());
  EXPECT_TRUE(Entries(start + L"\\hidden").empty());
  EXPECT_EQ(ReadBytes(start + L"\\report.txt"), std::string("in the start folder"));
  EXPECT_EQ(ReadBytes(tree / L"src\\report.txt"), content);
}

}  // namespace
