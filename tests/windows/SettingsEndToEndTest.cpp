// The real QENFanlet.exe remembers what the user typed: close it, start it again, it is there.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "TestSupport.h"

using namespace testing_support;

namespace {

const wchar_t kMainKey[] = L"Software\\QEN\\QENFanlet\\Main";

std::wstring ProgramPath() {
  // build/windows/tests/windows/<test>.exe -> build/windows/QENFanlet.exe
  wchar_t self[MAX_PATH];
  ::GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring path = self;
  // Each pass cuts the last backslash and what follows it: first the test's file name, then its
  // windows folder, then tests, which leaves build\windows.
  for (int i = 0; i < 3; ++i) path = path.substr(0, path.find_last_of(L'\\'));
  return path + L"\\QENFanlet.exe";
}

// Gives nullopt when the value does not exist or its data does not fit the buffer, so a comparison
// with a literal fails instead of passing on an empty text.
std::optional<std::wstring> StoredText(const wchar_t* name) {
  wchar_t buffer[1024] = {};
  DWORD size = sizeof(buffer), type = 0;
  if (::RegGetValueW(HKEY_CURRENT_USER, kMainKey, name, RRF_RT_ANY | RRF_NOEXPAND, &type, buffer, &size) !=
      ERROR_SUCCESS) {
    return std::nullopt;
  }
  // RRF_RT_ANY lets a value of another type through to this check, which fails the test with the
  // value's name but does not stop it.
  EXPECT_EQ(type, static_cast<DWORD>(REG_SZ)) << name;
  return std::wstring(buffer);
}

// The text of a control of another process: GetWindowText does not ask the control for it.
std::wstring ControlText(HWND control) {
  wchar_t buffer[1024] = {};
  DWORD_PTR copied = 0;
  ::SendMessageTimeoutW(control, WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(buffer), SMTO_ABORTIFHUNG, 5000, &copied);
  return buffer;
}

// Runs one instance of the program for the length of a scope. When a failed ASSERT leaves the test
// early, the destructor ends a process that is still running, so it cannot get in the way of a
// later start.
class Program {
 public:
  Program() {
    STARTUPINFOW si{sizeof(si)};
    // With no application name given, the quotes keep a path with spaces in one piece.
    // CreateProcessW may write into the command line, hence the local string and its data().
    std::wstring cmd = L"\"" + ProgramPath() + L"\"";
    started_ = ::CreateProcessW(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi_) != 0;
  }
  ~Program() {
    if (!started_) return;
    if (::WaitForSingleObject(pi_.hProcess, 0) == WAIT_TIMEOUT) ::TerminateProcess(pi_.hProcess, 99);
    ::CloseHandle(pi_.hThread);
    ::CloseHandle(pi_.hProcess);
  }
  bool Started() const { return started_; }

  // The main window: the program's visible top-level window of the designed size.
  HWND MainWindow() const {
    struct Search {
      DWORD pid;
      HWND found;
    } search{pi_.dwProcessId, nullptr};
    ::EnumWindows(
        [](HWND w, LPARAM lp) -> BOOL {
          auto* s = reinterpret_cast<Search*>(lp);
          DWORD pid = 0;
          ::GetWindowThreadProcessId(w, &pid);
          RECT r;
          ::GetWindowRect(w, &r);
          // Windows of other processes and of other sizes are passed over. A window counts only
          // once it is visible, so the test polls until this finds one.
          if (pid == s->pid && ::IsWindowVisible(w) && r.right - r.left == 362 && r.bottom - r.top == 203) {
            s->found = w;
            return FALSE;
          }
          return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
  }

  // The texts of the window's edit boxes from top to bottom: the start folder, then the file.
  std::vector<std::wstring> EditTexts() const {
    std::vector<HWND> edits;
    ::EnumChildWindows(
        MainWindow(),
        [](HWND w, LPARAM lp) -> BOOL {
          if (_wcsicmp(ClassOf(w).c_str(), L"Edit") == 0) reinterpret_cast<std::vector<HWND>*>(lp)->push_back(w);
          return TRUE;
        },
        reinterpret_cast<LPARAM>(&edits));
    // EnumChildWindows goes by Z order, which need not match the layout, so the boxes are sorted
    // by the screen position of their top edges.
    std::sort(edits.begin(), edits.end(), [](HWND a, HWND b) {
      RECT ra, rb;
      ::GetWindowRect(a, &ra);
      ::GetWindowRect(b, &rb);
      return ra.top < rb.top;
    });
    std::vector<std::wstring> texts;
    for (HWND e : edits) texts.push_back(ControlText(e));
    return texts;
  }

  bool Ended(DWORD& exitCode) const {
    if (!WaitFor([&] { return ::WaitForSingleObject(pi_.hProcess, 0) == WAIT_OBJECT_0; }, std::chrono::seconds(30)))
      return false;
    ::GetExitCodeProcess(pi_.hProcess, &exitCode);
    return true;
  }

 private:
  PROCESS_INFORMATION pi_{};
  bool started_ = false;
};

TEST(SettingsEndToEnd, TypedFolderAndPlaceSurviveARestartOfTheProgram) {
  RECT placed{};
  {
    Program first;
    ASSERT_TRUE(first.Started()) << "cannot start " << testing::PrintToString(ProgramPath());
    HWND wnd = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (wnd = first.MainWindow()) != nullptr; }, std::chrono::seconds(30)));
    ASSERT_TRUE(WaitFor([&] { return ::GetForegroundWindow() == wnd; }));
    // The focus starts on Overwrite; Tab goes to the start folder.
    PressKey(VK_TAB);
    TypeText(L"C:\\Typed by hand");
    ASSERT_TRUE(WaitFor([&] {
      const auto texts = first.EditTexts();
      return !texts.empty() && texts.front() == L"C:\\Typed by hand";
    }));
    ::SetWindowPos(wnd, nullptr, 60, 70, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    ASSERT_TRUE(WaitFor([&] {
      ::GetWindowRect(wnd, &placed);
      return placed.left == 60 && placed.top == 70;
    }));
    // Alt+C closes the program. The stored values are read after the process has ended, so
    // whatever it writes on its way out is there.
    PressKey('C', {VK_MENU});
    DWORD code = 99;
    ASSERT_TRUE(first.Ended(code));
    EXPECT_EQ(code, 0u);
  }
  EXPECT_EQ(StoredText(L"edFolder_Text"), L"C:\\Typed by hand");
  EXPECT_EQ(StoredText(L"Visible"), L"1");
  // Left, top, right and bottom: 60 + 362 = 422 and 70 + 203 = 273, from the window size that
  // MainWindow looks for.
  EXPECT_EQ(StoredText(L"NormPos"), L"60,70,422,273");
  EXPECT_EQ(StoredText(L"cbOverWrite_Checked"), L"True");

  {
    Program second;
    ASSERT_TRUE(second.Started());
    HWND wnd = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (wnd = second.MainWindow()) != nullptr; }, std::chrono::seconds(30)));
    RECT r{};
    ::GetWindowRect(wnd, &r);
    EXPECT_EQ(r.left, 60);
    EXPECT_EQ(r.top, 70);
    const auto texts = second.EditTexts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0], L"C:\\Typed by hand");
    EXPECT_EQ(texts[1], L"");
    ASSERT_TRUE(WaitFor([&] { return ::GetForegroundWindow() == wnd; }));
    PressKey('C', {VK_MENU});
    DWORD code = 99;
    ASSERT_TRUE(second.Ended(code));
    EXPECT_EQ(code, 0u);
  }
  // The second run typed nothing, and closing it must not lose the stored folder.
  EXPECT_EQ(StoredText(L"edFolder_Text"), L"C:\\Typed by hand");
}

}  // namespace
