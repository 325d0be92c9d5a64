#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/FanletAbout.h"
#include "app/FanletMain.h"
#include "look/Palette.h"
#include "TestSupport.h"
#include "ui/TApplication.h"
#include "ui/TScreen.h"

using namespace testing_support;

namespace {

std::wstring TotalMemoryInKilobytes() {
  MEMORYSTATUSEX status{};
  status.dwLength = sizeof(status);
  EXPECT_TRUE(::GlobalMemoryStatusEx(&status));
  return std::to_wstring(status.ullTotalPhys / 1024) + L" KB";
}

bool IsAboutWindow(HWND w) {
  return dynamic_cast<TfrmFanletAbout*>(ui::TWinControl::FromHandle(w)) != nullptr && ::IsWindowVisible(w);
}

int AboutWindowsAlive() {
  int n = 0;
  for (ui::TComponent* c : ui::Application->Components()) n += dynamic_cast<TfrmFanletAbout*>(c) != nullptr;
  return n;
}

POINT CentreOf(const ui::TControl& c) { return {c.Left() + c.Width() / 2, c.Top() + c.Height() / 2}; }

class AboutWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    RecordSounds([this](const std::wstring& name) { sounds.push_back(name); });
    main = &ui::TComponent::Create<TfrmFanletMain>(*ui::Application);
    main->Show();
    ASSERT_TRUE(WaitFor([&] { return ::IsWindowVisible(main->Handle()); }));
  }
  void TearDown() override {
    RecordSounds(nullptr);
    ReplaceShellOpen(nullptr);
    ui::TComponent::Free(main);
    PumpUntilIdle();
  }

  // Presses About like a user and runs `inside` once the About window shows. The About command
  // returns when that window has closed; a window that `inside` leaves open is cancelled (and
  // the test fails) so that a fault cannot hang the run. Returns whether the window showed.
  bool WithAbout(const std::function<void(TfrmFanletAbout&)>& inside) {
    WhenWindowAppears when(IsAboutWindow, [&](HWND w) {
      auto* about = dynamic_cast<TfrmFanletAbout*>(ui::TWinControl::FromHandle(w));
      MakeForeground(w);
      inside(*about);
      if (frmFanletAbout == about && about->ModalResult() == ui::mrNone) {
        ADD_FAILURE() << "the About window is still open";
        about->SetModalResult(ui::mrCancel);
      }
    });
    ClickControl(*main->BtnAbout);
    return when.Fired();
  }

  // Keys go to the foreground window. While or after another process runs (the mail-link test
  // starts one), Wine may leave no window in the foreground: a user would click the window.
  static void MakeForeground(HWND w) {
    if (WaitFor([&] { return ::GetForegroundWindow() == w; }, std::chrono::seconds(1))) return;
    ClickAt(w, {4, 100});
    EXPECT_TRUE(WaitFor([&] { return ::GetForegroundWindow() == w; }));
  }

  TfrmFanletMain* main = nullptr;
  std::vector<std::wstring> sounds;
};

TEST_F(AboutWindow, OpensANewModalWindowEachTimeWithTheWholeMemoryFigure) {
  const std::wstring figure = TotalMemoryInKilobytes();
  int destroyed = 0;
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    sounds.clear();
    ASSERT_TRUE(WithAbout([&](TfrmFanletAbout& about) {
      EXPECT_EQ(frmFanletAbout, &about);
      EXPECT_EQ(destroyed, round) << "the earlier window is gone before a new one shows";
      EXPECT_TRUE(about.IsModal());
      EXPECT_FALSE(::IsWindowEnabled(main->Handle())) << "the main window takes no input meanwhile";
      EXPECT_EQ(about.Owner(), ui::Application);
      EXPECT_EQ(about.Label7->Caption(), figure);
      EXPECT_EQ(about.Label7->Left() + about.Label7->Width(), 335);
      RECT r;
      ::GetWindowRect(about.Handle(), &r);
      EXPECT_EQ(r.right - r.left, 350);
      EXPECT_EQ(r.bottom - r.top, 312);
      EXPECT_EQ(r.left, (::GetSystemMetrics(SM_CXSCREEN) - 350) / 2);
      EXPECT_EQ(r.top, (::GetSystemMetrics(SM_CYSCREEN) - 312) / 2);
      EXPECT_EQ(sounds.size(), 1u) << "the About command's click";
      about.OnDestroy = [&](ui::TComponent&) { ++destroyed; };
      PressKey(VK_ESCAPE);
    }));
    EXPECT_EQ(destroyed, round + 1);
    EXPECT_EQ(frmFanletAbout, nullptr);
    EXPECT_EQ(AboutWindowsAlive(), 0);
    EXPECT_TRUE(::IsWindowEnabled(main->Handle()));
    EXPECT_EQ(sounds, (std::vector<std::wstring>{L"ENC_001", L"ENC_001"}));
  }
}

TEST_F(AboutWindow, TheFigureIsTheWholeTotalBeyondFourGigabytes) {
  // Totals a 32-bit count would cut short or wrap: just past 4 GB, 6 GB, 1 TB.
  const struct {
    unsigned long long bytes;
    const wchar_t* shown;
  } totals[] = {
      {0x100000000ull + 1024, L"4194305 KB"},
      {6ull << 30, L"6291456 KB"},
      {1ull << 40, L"1073741824 KB"},
  };
  for (const auto& total : totals) {
    SCOPED_TRACE(::testing::Message() << total.bytes);
    ReplaceTotalMemory(total.bytes);
    ASSERT_TRUE(WithAbout([&](TfrmFanletAbout& about) {
      EXPECT_EQ(about.Label7->Caption(), total.shown);
      // Right-aligned: the wider figure grows to the left.
      EXPECT_EQ(about.Label7->Left() + about.Label7->Width(), 335);
      PressKey(VK_ESCAPE);
    }));
  }
}

TEST_F(AboutWindow, OkTheCloseButtonAndEscapeWithAnyModifiersCloseItWithTheClickSound) {
  const struct {
    const char* how;
    std::function<void(TfrmFanletAbout&)> close;
  } ways[] = {
      {"OK", [](TfrmFanletAbout& a) { ClickControl(*a.BtnClose); }},
      {"close button", [](TfrmFanletAbout& a) { ClickControl(*a.BtnSysClose); }},
      {"Escape", [](TfrmFanletAbout&) { PressKey(VK_ESCAPE); }},
      {"Shift+Escape", [](TfrmFanletAbout&) { PressKey(VK_ESCAPE, {VK_SHIFT}); }},
      {"Ctrl+Escape", [](TfrmFanletAbout&) { PressKey(VK_ESCAPE, {VK_CONTROL}); }},
      {"Alt+Escape", [](TfrmFanletAbout&) { PressKey(VK_ESCAPE, {VK_MENU}); }},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.how);
    bool destroyed = false;
    ASSERT_TRUE(WithAbout([&](TfrmFanletAbout& about) {
      // Other keys pass by without effect; Tab moves only to the mail link, the one tab stop.
      PressKey('A');
      PressKey(VK_RETURN);
      PressKey(VK_TAB);
      EXPECT_EQ(about.ModalResult(), ui::mrNone);
      EXPECT_EQ(::GetFocus(), about.Label5->Handle());
      sounds.clear();
      about.OnDestroy = [&](ui::TComponent&) { destroyed = true; };
      way.close(about);
      EXPECT_EQ(about.ModalResult(), ui::mrCancel);
      EXPECT_EQ(sounds, std::vector<std::wstring>{L"ENC_001"});
    }));
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(AboutWindowsAlive(), 0);
  }
}

TEST_F(AboutWindow, EscapeIsNotConsumed) {
  ASSERT_TRUE(WithAbout([&](TfrmFanletAbout& about) {
    for (UINT shift : {0u, ui::ssShift, ui::ssCtrl, ui::ssAlt}) {
      about.SetModalResult(ui::mrNone);
      WORD key = VK_ESCAPE;
      about.FormKeyDown(about, key, shift);
      EXPECT_EQ(key, VK_ESCAPE);
      EXPECT_EQ(about.ModalResult(), ui::mrCancel) << shift;
    }
  }));
}

// Refuses the creation of the About window's system window, so that showing it fails.
class RefuseAboutWindow {
 public:
  RefuseAboutWindow() { hook_ = ::SetWindowsHookExW(WH_CBT, &Hook, nullptr, ::GetCurrentThreadId()); }
  ~RefuseAboutWindow() { ::UnhookWindowsHookEx(hook_); }
  bool Installed() const { return hook_ != nullptr; }

 private:
  static LRESULT CALLBACK Hook(int code, WPARAM wp, LPARAM lp) {
    if (code == HCBT_CREATEWND) {
      const CREATESTRUCTW* cs = reinterpret_cast<CBT_CREATEWNDW*>(lp)->lpcs;
      if (!(cs->style & WS_CHILD) && cs->lpszName && !IS_INTRESOURCE(cs->lpszName) &&
          std::wstring(cs->lpszName) == L"About")
        return 1;
    }
    return ::CallNextHookEx(nullptr, code, wp, lp);
  }
  HHOOK hook_;
};

TEST_F(AboutWindow, AnErrorWhileShowingStillFreesTheWindowAndShowsTheErrorBox) {
  {
    RefuseAboutWindow refuse;
    ASSERT_TRUE(refuse.Installed());
    std::wstring caption, text;
    WhenWindowAppears box([](HWND w) { return ClassOf(w) == L"#32770"; },
                          [&](HWND w) {
                            caption = TextOf(w);
                            text = MessageBoxText(w);
                            PressEnterIn(w);
                          });
    ClickControl(*main->BtnAbout);
    ASSERT_TRUE(WaitFor([&] { return box.Fired(); }));
    EXPECT_EQ(caption, L"QENFanlet");
    EXPECT_EQ(text, L"Error creating window.");
    EXPECT_EQ(frmFanletAbout, nullptr);
    EXPECT_EQ(AboutWindowsAlive(), 0);
    EXPECT_TRUE(::IsWindowEnabled(main->Handle()));
  }
  // The program goes on: the next About command works.
  EXPECT_TRUE(WithAbout([](TfrmFanletAbout&) { PressKey(VK_ESCAPE); }));
  EXPECT_EQ(AboutWindowsAlive(), 0);
}

TEST_F(AboutWindow, AfterTheFirstAboutWindowTheHandPointIsTheProgramsOwnHand) {
  // A control of the main window that asks for the hand.
  ui::TLabel& link = ui::TComponent::Create<ui::TLabel>(*main, L"TestLink");
  link.SetParent(main);
  link.SetBounds(290, 80, 60, 15);
  link.SetCaption(L"link");
  link.SetCursor(ui::crHandPoint);
  auto hover = [&](ui::TWinControl& parent, const ui::TControl& c) {
    MoveMouseTo(parent.Handle(), {2, 25});
    MoveMouseTo(parent.Handle(), CentreOf(c));
    return ::GetCursor();
  };

  HCURSOR insideAbout = nullptr, handInsideAbout = nullptr;
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    ASSERT_TRUE(WithAbout([&](TfrmFanletAbout& about) {
      handInsideAbout = ui::Screen->Cursors(ui::crHandPoint);
      insideAbout = hover(about, *about.Label5);
      PressKey(VK_ESCAPE);
    }));
    const HCURSOR hand = ui::Screen->Cursors(ui::crHandPoint);
    EXPECT_EQ(insideAbout, hand) << "the contact line shows the hand";
    EXPECT_EQ(handInsideAbout, hand);
    EXPECT_NE(hand, ::LoadCursorW(nullptr, IDC_HAND));
    EXPECT_NE(hand, ui::Screen->Cursors(ui::crDefault));
    ICONINFO info{};
    ASSERT_TRUE(::GetIconInfo(hand, &info));
    EXPECT_FALSE(info.fIcon);
    EXPECT_EQ(info.xHotspot, 13u);
    EXPECT_EQ(info.yHotspot, 8u);
    BITMAP mask{};
    ::GetObjectW(info.hbmMask, sizeof(mask), &mask);
    EXPECT_EQ(mask.bmWidth, 32);
    if (info.hbmColor) ::DeleteObject(info.hbmColor);
    ::DeleteObject(info.hbmMask);
    EXPECT_EQ(hover(*main, link), hand) << "a control of another window shows the same hand";
  }
}

TEST_F(AboutWindow, TheContactLineHandsTheShellTheMailLinkSilentlyAndStaysOpen) {
  struct Call {
    HWND parent;
    std::wstring file;
    int show;
  };
  std::vector<Call> calls;
  ReplaceShellOpen([&](HWND parent, const std::wstring& file, int show) {
    calls.push_back({parent, file, show});
  });
  ASSERT_TRUE(WithAbout([&](TfrmFanletAbout& about) {
    // A name, then without a blank the address in parentheses; the hint adds "MailTo:".
    EXPECT_EQ(about.ContactLine, L"QEN Software(qenfanlet@example.com)");
    EXPECT_EQ(about.EMailAddress, L"qenfanlet@example.com");
    EXPECT_EQ(about.Label5->Caption(), about.ContactLine);
    EXPECT_EQ(about.Label5->Hint(), L"MailTo:\r\n" + about.ContactLine);
    EXPECT_EQ(about.Label4->Caption(), about.CopyrightLine);
    sounds.clear();
    ClickControl(*about.Label5);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].file, L"mailto: qenfanlet@example.com?subject=QENFanlet");
    EXPECT_EQ(calls[0].parent, ui::Application->Handle());
    EXPECT_EQ(calls[0].show, SW_SHOWNORMAL);
    EXPECT_TRUE(sounds.empty());
    EXPECT_EQ(about.ModalResult(), ui::mrNone);
    EXPECT_TRUE(::IsWindowVisible(about.Handle()));
    // The address is a setting: the link follows it.
    about.EMailAddress = L"someone@example.org";
    ClickControl(*about.Label5);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].file, L"mailto: someone@example.org?subject=QENFanlet");
    PressKey(VK_ESCAPE);
  }));
}

// Points the shell's mailto handler at a program that writes down what it was handed.
class MailHandler {
 public:
  explicit MailHandler(const std::wstring& command) {
    ::RegCreateKeyExW(HKEY_CLASSES_ROOT, kKey, 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr, &key_, nullptr);
    wchar_t old[1024];
    DWORD size = sizeof(old), type = 0;
    if (key_ && ::RegQueryValueExW(key_, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(old), &size) == ERROR_SUCCESS &&
        type == REG_SZ) {
      hadOld_ = true;
      old_.assign(old, size / sizeof(wchar_t));
      while (!old_.empty() && old_.back() == 0) old_.pop_back();
    }
    Set(command);
  }
  ~MailHandler() {
    if (hadOld_) Set(old_);
    else if (key_) ::RegDeleteValueW(key_, nullptr);
    if (key_) ::RegCloseKey(key_);
  }
  bool Ok() const { return key_ != nullptr; }

 private:
  void Set(const std::wstring& v) {
    if (key_)
      ::RegSetValueExW(key_, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(v.c_str()),
                       static_cast<DWORD>((v.size() + 1) * sizeof(wchar_t)));
  }
  static constexpr const wchar_t* kKey = L"mailto\\shell\\open\\command";
  HKEY key_ = nullptr;
  bool hadOld_ = false;
  std::wstring old_;
};

std::wstring ReadUtf16File(const std::wstring& path) {
  std::wstring text;
  if (FILE* f = _wfopen(path.c_str(), L"rb")) {
    wchar_t buf[512];
    size_t n;
    while ((n = fread(buf, sizeof(wchar_t), 512, f)) > 0) text.append(buf, n);
    fclose(f);
  }
  return text;
}

std::wstring BesideThisProgram(const std::wstring& name) {
  wchar_t path[MAX_PATH];
  ::GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring p(path);
  return p.substr(0, p.find_last_of(L"\\/") + 1) + name;
}

TEST_F(AboutWindow, TheMailLinkReallyReachesTheShell) {
  const std::wstring record = BesideThisProgram(L"mail_link.txt");
  ::DeleteFileW(record.c_str());
  MailHandler handler(L"\"" + BesideThisProgram(L"record_command_line.exe") + L"\" \"" + record + L"\" \"%1\"");
  ASSERT_TRUE(handler.Ok());
  ASSERT_TRUE(WithAbout([&](TfrmFanletAbout& about) {
    ClickControl(*about.Label5);
    EXPECT_TRUE(WaitFor([&] { return ::GetFileAttributesW(record.c_str()) != INVALID_FILE_ATTRIBUTES; },
                        std::chrono::seconds(60)));
    PressKey(VK_ESCAPE);
  }));
  EXPECT_EQ(ReadUtf16File(record), L"mailto: qenfanlet@example.com?subject=QENFanlet");
  ::DeleteFileW(record.c_str());
}

TEST_F(AboutWindow, PictureIsDrawnTransparentlyAndTheFigureStaysRightAligned) {
  ASSERT_TRUE(WithAbout([&](TfrmFanletAbout& about) {
    EXPECT_EQ(about.Image1->Width(), 48);
    EXPECT_EQ(about.Image1->Height(), 48);
    const Pixels p = Pixels::OfControl(about.Handle());
    const COLORREF window = ui::ColorToRGB(look::clFanletWindow);
    int magenta = 0, window_coloured = 0;
    for (int y = 32; y < 80; ++y)
      for (int x = 8; x < 56; ++x) {
        magenta += p.At(x, y) == RGB(255, 0, 255);
        window_coloured += p.At(x, y) == window;
      }
    EXPECT_EQ(magenta, 0);
    EXPECT_EQ(p.At(8, 32), window) << "the picture's corner lets the window show";
    EXPECT_EQ(p.At(8, 79), window);
    EXPECT_GT(window_coloured, 100);
    EXPECT_LT(window_coloured, 48 * 48 / 2) << "the picture itself is drawn";
    // The separator: a grey row above a white row.
    const Pixels rule = Pixels::OfControl(about.Panel1->Handle());
    ASSERT_EQ(rule.Height(), 2);
    for (int x = 1; x < 274; x += 68) {
      EXPECT_EQ(rule.At(x, 0), RGB(128, 128, 128)) << x;
      EXPECT_EQ(rule.At(x, 1), RGB(255, 255, 255)) << x;
    }

    for (const wchar_t* text : {L"0 KB", L"512 KB", L"4194303 KB", L"18014398509481983 KB"}) {
      about.Label7->SetCaption(text);
      EXPECT_EQ(about.Label7->Left() + about.Label7->Width(), 335) << text;
      EXPECT_EQ(about.Label7->Top(), 168);
    }
    EXPECT_LT(about.Label7->Left(), 312);
    MakeForeground(about.Handle());
    PressKey(VK_ESCAPE);
  }));
}

}  // namespace
