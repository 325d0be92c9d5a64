// The keyboard user's view: the focus cue shows once the keyboard moves the focus and not while
// the mouse is used; the About window's mail link is reached by Tab and followed by Enter; the
// focus comes back to its control when a modal window closes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport.h"
#include "app/FanletAbout.h"
#include "app/FanletMain.h"
#include "ui/MessageDlg.h"
#include "ui/TApplication.h"

using namespace testing_support;

namespace {

// Pixels of a control's image that differ from one colour, along a rectangle's edges.
int OffColourOnEdges(const Pixels& p, RECT r, COLORREF colour) {
  int n = 0;
  for (int x = r.left; x < r.right; ++x) n += (p.At(x, r.top) != colour) + (p.At(x, r.bottom - 1) != colour);
  for (int y = r.top; y < r.bottom; ++y) n += (p.At(r.left, y) != colour) + (p.At(r.right - 1, y) != colour);
  return n;
}

int Differences(const Pixels& a, const Pixels& b) {
  int n = 0;
  for (int y = 0; y < a.Height(); ++y) {
    for (int x = 0; x < a.Width(); ++x) n += a.At(x, y) != b.At(x, y);
  }
  return n;
}

bool IsAboutWindow(HWND w) {
  return dynamic_cast<TfrmFanletAbout*>(ui::TWinControl::FromHandle(w)) != nullptr && ::IsWindowVisible(w);
}

class KeyboardFocus : public ::testing::Test {
 protected:
  void SetUp() override {
    RecordSounds([this](const std::wstring& name) { sounds.push_back(name); });
    main = &ui::TComponent::Create<TfrmFanletMain>(*ui::Application);
    main->Show();
    ASSERT_TRUE(WaitFor([&] { return ::GetFocus() == main->cbOverWrite->Handle(); }));
  }
  void TearDown() override {
    RecordSounds(nullptr);
    ReplaceShellOpen(nullptr);
    ui::TComponent::Free(main);
    PumpUntilIdle();
  }

  // The check box's ring around its square, and a text button's ring inside its frame.
  static constexpr RECT kBoxCue{0, 2, 13, 15};
  static RECT ButtonCue(const look::TFlatButton& b) { return {3, 3, b.Width() - 3, b.Height() - 3}; }

  TfrmFanletMain* main = nullptr;
  std::vector<std::wstring> sounds;
};

TEST_F(KeyboardFocus, TheCueShowsOnceTabMovesTheFocusAndNotAfterAClick) {
  look::TFlatButton& run = *main->BtnRun;
  run.OnClick = nullptr;
  // Focused from the start, but no key has been used: no cue.
  EXPECT_FALSE(main->FocusCuesShown());
  EXPECT_EQ(OffColourOnEdges(Pixels::OfControl(main->cbOverWrite->Handle()), kBoxCue, kWindow), 0);
  ClickControl(run);
  ASSERT_EQ(::GetFocus(), run.Handle());
  EXPECT_EQ(OffColourOnEdges(Pixels::OfControl(run.Handle()), ButtonCue(run), kFace), 0);

  // Tab from the button reaches the check box through the two edit boxes at most.
  for (int i = 0; i < 3 && ::GetFocus() != main->cbOverWrite->Handle(); ++i) PressKey(VK_TAB);
  ASSERT_EQ(::GetFocus(), main->cbOverWrite->Handle());
  EXPECT_TRUE(main->FocusCuesShown());
  EXPECT_GT(OffColourOnEdges(Pixels::OfControl(main->cbOverWrite->Handle()), kBoxCue, kWindow), 0);
  // The cue goes with the focus: the button no longer has one, and gets it with the focus.
  MoveMouseTo(main->Handle(), {4, 100});
  EXPECT_TRUE(WaitFor([&] { return !run.Hot(); }));
  EXPECT_EQ(OffColourOnEdges(Pixels::OfControl(run.Handle()), ButtonCue(run), kFace), 0);
  run.SetFocus();
  PumpUntilIdle();
  EXPECT_GT(OffColourOnEdges(Pixels::OfControl(run.Handle()), ButtonCue(run), kFace), 0);
  EXPECT_EQ(OffColourOnEdges(Pixels::OfControl(main->cbOverWrite->Handle()), kBoxCue, kWindow), 0);
}

TEST_F(KeyboardFocus, TabReachesTheMailLinkAndEnterFollowsIt) {
  std::vector<std::wstring> opened;
  ReplaceShellOpen([&](HWND, const std::wstring& document, int) { opened.push_back(document); });
  bool checked = false;
  WhenWindowAppears when(IsAboutWindow, [&](HWND w) {
    auto& about = *dynamic_cast<TfrmFanletAbout*>(ui::TWinControl::FromHandle(w));
    ASSERT_TRUE(WaitFor([&] { return ::GetForegroundWindow() == w; }));
    const HWND link = about.Label5->Handle();
    ASSERT_NE(link, nullptr);
    const Pixels before = Pixels::OfControl(link);
    PressKey(VK_TAB);
    EXPECT_EQ(::GetFocus(), link);
    // A dotted ring around the text, which was drawn as a plain label before.
    EXPECT_GT(Differences(before, Pixels::OfControl(link)), 0);
    // The only tab stop: Tab keeps it there.
    PressKey(VK_TAB);
    EXPECT_EQ(::GetFocus(), link);
    sounds.clear();
    PressKey(VK_RETURN);
    EXPECT_EQ(opened, std::vector<std::wstring>{L"mailto: " + about.EMailAddress + L"?subject=QENFanlet"});
    // Silent, and the window stays open.
    EXPECT_TRUE(sounds.empty());
    EXPECT_EQ(about.ModalResult(), ui::mrNone);
    PressKey(VK_ESCAPE);
    checked = true;
    if (about.ModalResult() == ui::mrNone) about.SetModalResult(ui::mrCancel);
  });
  ClickControl(*main->BtnAbout);
  EXPECT_TRUE(checked);
}

TEST_F(KeyboardFocus, TheFocusComesBackToItsControlWhenAModalWindowCloses) {
  // About, opened with the mouse and closed with Escape.
  WhenWindowAppears about(IsAboutWindow, [&](HWND w) {
    ASSERT_TRUE(WaitFor([&] { return ::GetForegroundWindow() == w; }));
    PressKey(VK_ESCAPE);
  });
  ClickControl(*main->BtnAbout);
  ASSERT_TRUE(about.Fired());
  EXPECT_TRUE(WaitFor([&] { return ::GetFocus() == main->BtnAbout->Handle(); }));

  // A message box, closed with Enter, over the focused check box.
  main->cbOverWrite->SetFocus();
  WhenWindowAppears box([](HWND w) { return !MessageBoxText(w).empty(); }, [](HWND w) { PressEnterIn(w); });
  ui::MessageDlg(L"A message.", ui::mtInformation, ui::mbOK, 0);
  ASSERT_TRUE(box.Fired());
  EXPECT_TRUE(WaitFor([&] { return ::GetFocus() == main->cbOverWrite->Handle(); }));

  // The two browse dialogs, opened by their buttons and cancelled with Escape.
  const struct {
    look::TFlatButton* button;
    const wchar_t* caption;
  } dialogs[] = {{main->BtnBrowseFolder, L"Browse For Folder"}, {main->BtnBrowseFile, L"Open"}};
  for (const auto& d : dialogs) {
    SCOPED_TRACE(std::string(d.button->Name().begin(), d.button->Name().end()));
    WhenWindowAppears dialog([&](HWND w) { return ClassOf(w) == L"#32770" && TextOf(w) == d.caption; },
                             [](HWND w) { PressEscapeIn(w); });
    ClickControl(*d.button);
    EXPECT_TRUE(dialog.Fired());
    EXPECT_TRUE(WaitFor([&] { return ::GetFocus() == d.button->Handle(); }));
  }
}

}  // namespace
