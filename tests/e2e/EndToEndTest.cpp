// The real program, started as its own process and used from outside as a person would: it comes
// up, takes keys and clicks, ends, and leaves its exit code.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cwctype>
#include <functional>
#include <string>
#include <vector>

#include "StartedProgram.h"
#include "TestSupport.h"

using namespace testing_support;
using namespace std::chrono_literals;

namespace {

// A window program of the build (QENFanlet.exe, or the body whose start fails), started; what a
// test looks for in it.
class Process : public StartedProgram {
 public:
  Process(const std::wstring& exe, const std::wstring& arguments, int showCommand = -1)
      : StartedProgram(exe, ProgramStart{arguments, L"", showCommand}) {}
  HWND MainWindow() const { return TopWindow(L"QENFanletWindow"); }
  HWND ApplicationWindow() const { return TopWindow(L"QENFanletApplication", false); }
  // A visible dialog of the program with that caption; null while there is none.
  HWND Dialog(const std::wstring& caption) const {
    HWND d = TopWindow(L"#32770");
    return d && TextOf(d) == caption ? d : nullptr;
  }
  // The file names of the libraries loaded in the program, in lower case.
  std::vector<std::wstring> Modules() const {
    std::vector<std::wstring> names;
    for (std::wstring path : ModulePaths()) {
      path.erase(0, path.find_last_of(L'\\') + 1);
      for (wchar_t& c : path) c = static_cast<wchar_t>(std::towlower(c));
      names.push_back(path);
    }
    return names;
  }
};

// Waits without pumping this test's own messages: the program under test is another process.
bool Eventually(const std::function<bool()>& condition, std::chrono::milliseconds limit = 20s) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end) return false;
    ::Sleep(20);
  }
  return true;
}

RECT WindowRect(HWND w) {
  RECT r{};
  ::GetWindowRect(w, &r);
  return r;
}

// What the main window shows when it comes up.
struct FirstLook {
  RECT rect{};
  std::wstring applicationTitle;
  RECT focus{};  // the control with the keyboard focus, on the screen
  std::vector<std::wstring> edits;
};

FirstLook LookAt(const Process& p, HWND main) {
  FirstLook look;
  look.rect = WindowRect(main);
  look.applicationTitle = TextOf(p.ApplicationWindow());
  GUITHREADINFO gui{sizeof(gui)};
  if (::GetGUIThreadInfo(::GetWindowThreadProcessId(main, nullptr), &gui) && gui.hwndFocus) {
    look.focus = WindowRect(gui.hwndFocus);
  }
  ::EnumChildWindows(
      main,
      [](HWND w, LPARAM lp) -> BOOL {
        if (_wcsicmp(ClassOf(w).c_str(), L"Edit") == 0) reinterpret_cast<FirstLook*>(lp)->edits.push_back(TextOf(w));
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&look));
  return look;
}

void ExpectComesUpAsDesigned(const FirstLook& look) {
  const int left = (::GetSystemMetrics(SM_CXSCREEN) - 362) / 2, top = (::GetSystemMetrics(SM_CYSCREEN) - 203) / 2;
  EXPECT_EQ(look.rect.left, left);
  EXPECT_EQ(look.rect.top, top);
  EXPECT_EQ(look.rect.right - look.rect.left, 362);
  EXPECT_EQ(look.rect.bottom - look.rect.top, 203);
  EXPECT_EQ(look.applicationTitle, L"QENFanlet");
  // The Overwrite box (17 x 17 at 80, 128 in the panel at 8, 32) has the focus.
  EXPECT_EQ(look.focus.left, left + 8 + 80);
  EXPECT_EQ(look.focus.top, top + 32 + 128);
  EXPECT_EQ(look.focus.right - look.focus.left, 17);
  EXPECT_EQ(look.edits, (std::vector<std::wstring>{L"", L""}));
}

void ClickOnScreen(POINT p) {
  ::SetCursorPos(p.x, p.y);
  INPUT in[3]{};
  for (INPUT& i : in) i.type = INPUT_MOUSE;
  in[0].mi.dx = p.x * 65535 / (::GetSystemMetrics(SM_CXSCREEN) - 1);
  in[0].mi.dy = p.y * 65535 / (::GetSystemMetrics(SM_CYSCREEN) - 1);
  in[0].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
  in[1].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
  in[2].mi.dwFlags = MOUSEEVENTF_LEFTUP;
  ::SendInput(3, in, sizeof(INPUT));
}

// The ways a person (or the system) ends the program.
void AltC(const Process&, HWND) { PressKey('C', {VK_MENU}); }
// Positions in the window: the title strip's close button, and the Close button.
void ClickSysClose(const Process&, HWND main) {
  ClickOnScreen({WindowRect(main).left + 344 + 8, WindowRect(main).top + 1 + 8});
}
void ClickClose(const Process&, HWND main) {
  ClickOnScreen({WindowRect(main).left + 288 + 32, WindowRect(main).top + 168 + 12});
}
void CloseRequest(const Process&, HWND main) { ::PostMessageW(main, WM_CLOSE, 0, 0); }
void TaskbarClose(const Process& p, HWND) { ::PostMessageW(p.ApplicationWindow(), WM_SYSCOMMAND, SC_CLOSE, 0); }
void SessionEnd(const Process& p, HWND main) {
  // Asked first, then told; every top-level window, as the system does.
  for (HWND w : {p.ApplicationWindow(), main}) {
    DWORD_PTR agreed = 0;
    ::SendMessageTimeoutW(w, WM_QUERYENDSESSION, 0, 0, SMTO_ABORTIFHUNG, 5000, &agreed);
    EXPECT_EQ(agreed, static_cast<DWORD_PTR>(TRUE));
  }
  for (HWND w : {p.ApplicationWindow(), main}) {
    ::SendMessageTimeoutW(w, WM_ENDSESSION, TRUE, 0, SMTO_ABORTIFHUNG, 5000, nullptr);
  }
}

struct Start {
  const char* name;
  std::wstring arguments;
  void (*close)(const Process&, HWND main);
};

TEST(EndToEnd, TheProgramComesUpTheSameWithOrWithoutArgumentsAndEndsWithExitCode0) {
  const Start runs[] = {
      {"no arguments, Alt+C", L"", &AltC},
      {"no arguments, the title strip's close button", L"", &ClickSysClose},
      {"arguments, Alt+C", L"/min -x C:\\Windows \"two words\" --help", &AltC},
      {"arguments, the Close button", L"C:\\ D:\\file.txt /s", &ClickClose},
      {"a close request to the main window", L"", &CloseRequest},
      {"the taskbar button's Close", L"", &TaskbarClose},
      {"the end of the session", L"", &SessionEnd},
  };
  for (const Start& run : runs) {
    SCOPED_TRACE(run.name);
    Process p(WindowsPath(FANLET_EXE), run.arguments);
    ASSERT_TRUE(p.Started()) << "error " << p.StartError();
    ASSERT_TRUE(Eventually([&] { return p.MainWindow() != nullptr; }));
    HWND main = p.MainWindow();
    // Comes up with the focus in the window (its first activation sets the focus control).
    ASSERT_TRUE(Eventually([&] { return LookAt(p, main).focus.right - LookAt(p, main).focus.left == 17; }));
    ExpectComesUpAsDesigned(LookAt(p, main));
    ::SetForegroundWindow(main);
    run.close(p, main);
    EXPECT_EQ(p.ExitCode(), 0);
  }
}

TEST(EndToEnd, StartedMinimisedOnlyTheApplicationWindowShowsUntilTheUserRestoresIt) {
  Process p(WindowsPath(FANLET_EXE), L"", SW_SHOWMINNOACTIVE);
  ASSERT_TRUE(p.Started()) << "error " << p.StartError();
  ASSERT_TRUE(Eventually([&] {
    HWND app = p.ApplicationWindow();
    return app && ::IsWindowVisible(app) && ::IsIconic(app);
  }));
  HWND app = p.ApplicationWindow();
  EXPECT_EQ(TextOf(app), L"QENFanlet");
  // The main window stays away: it exists (built at start-up) but is not shown.
  EXPECT_FALSE(Eventually([&] { return p.MainWindow() != nullptr; }, 1500ms));
  EXPECT_NE(p.TopWindow(L"QENFanletWindow", false), nullptr);

  // A click on the taskbar button.
  ::PostMessageW(app, WM_SYSCOMMAND, SC_RESTORE, 0);
  ASSERT_TRUE(Eventually([&] { return p.MainWindow() != nullptr; }));
  HWND main = p.MainWindow();
  EXPECT_FALSE(::IsIconic(app));
  ASSERT_TRUE(Eventually([&] { return LookAt(p, main).focus.right - LookAt(p, main).focus.left == 17; }));
  ExpectComesUpAsDesigned(LookAt(p, main));

  ::SetForegroundWindow(main);
  AltC(p, main);
  EXPECT_EQ(p.ExitCode(), 0);
}

TEST(EndToEnd, AnErrorWhileTheMainWindowIsBuiltEndsWithTheApplicationErrorBoxAndExitCode1) {
  Process p(WindowsPath(STARTUP_FAILURE_EXE), L"");
  ASSERT_TRUE(p.Started()) << "error " << p.StartError();
  ASSERT_TRUE(Eventually([&] {
    HWND box = p.TopWindow(L"#32770", true);
    return box && TextOf(box) == L"Application Error";
  }));
  const MessageBoxInfo box = DescribeMessageBox(p.TopWindow(L"#32770", true));
  EXPECT_EQ(box.buttons, std::vector<std::wstring>{L"OK"});
  // An icon is shown; which one is checked in-process (icons do not cross processes under Wine).
  EXPECT_NE(box.icon, nullptr);
  // The class of the error, the module, an address, then the message with its full stop.
  EXPECT_EQ(box.text.rfind(L"Exception EInvalidOperation in module startup_failure.exe at ", 0), 0u)
      << std::string(box.text.begin(), box.text.end());
  const std::wstring message = L"The main window cannot be built.";
  ASSERT_GE(box.text.size(), message.size());
  EXPECT_EQ(box.text.substr(box.text.size() - message.size()), message);
  // No main window was ever shown.
  EXPECT_EQ(p.MainWindow(), nullptr);

  PressEnterIn(p.TopWindow(L"#32770", true));
  EXPECT_EQ(p.ExitCode(), 1);
}

// The shell, the file dialog and the path helpers cost start-up time and memory that only the
// two Browse commands (and the About window's mail link) need: they are loaded on first use.
TEST(EndToEnd, TheShellAndTheFileDialogAreLoadedOnlyWhenABrowseCommandFirstNeedsThem) {
  Process p(WindowsPath(FANLET_EXE), L"");
  ASSERT_TRUE(p.Started()) << "error " << p.StartError();
  ASSERT_TRUE(Eventually([&] { return p.MainWindow() != nullptr; }));
  HWND main = p.MainWindow();
  const auto loaded = [&](const wchar_t* name) {
    const std::vector<std::wstring> modules = p.Modules();
    EXPECT_FALSE(modules.empty());
    return std::find(modules.begin(), modules.end(), name) != modules.end();
  };
  const auto browse = [&](POINT button, const wchar_t* caption) {
    ::SetForegroundWindow(main);
    ClickOnScreen({WindowRect(main).left + button.x, WindowRect(main).top + button.y});
    EXPECT_TRUE(Eventually([&] { return p.Dialog(caption) != nullptr; })) << "no dialog " << caption;
  };
  const auto cancel = [&](const wchar_t* caption) {
    PressEscapeIn(p.Dialog(caption));
    EXPECT_TRUE(Eventually([&] { return p.Dialog(caption) == nullptr; }));
  };

  // Right after the window shows: COM's library, which start-up initialises, and none of the others.
  EXPECT_TRUE(loaded(L"ole32.dll"));
  for (const wchar_t* lazy : {L"shell32.dll", L"shlwapi.dll", L"comdlg32.dll"}) {
    EXPECT_FALSE(loaded(lazy)) << "loaded at start: " << std::string(lazy, lazy + wcslen(lazy));
  }

  // The folder browser (its button's middle, in the panel at 8, 32) brings the shell and the
  // path helpers.
  browse({8 + 221 + 14, 32 + 30 + 11}, L"Browse For Folder");
  EXPECT_TRUE(loaded(L"shell32.dll"));
  EXPECT_TRUE(loaded(L"shlwapi.dll"));
  cancel(L"Browse For Folder");

  // The file dialog brings its own library.
  browse({8 + 221 + 14, 32 + 86 + 11}, L"Open");
  EXPECT_TRUE(loaded(L"comdlg32.dll"));
  cancel(L"Open");

  ::SetForegroundWindow(main);
  AltC(p, main);
  EXPECT_EQ(p.ExitCode(), 0);
}

}  // namespace
