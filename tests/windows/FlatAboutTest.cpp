// The About window's flat parts: its button and panels, its hints in the main window's flat
// hint window (and the main window's hints after it has gone), and Escape with the click sound
// while its OK button holds the focus.
#include <gtest/gtest.h>

#include "app/FanletAbout.h"
#include "app/FanletMain.h"
#include "look/TFlatHintWindow.h"
#include "TestSupport.h"
#include "ui/TApplication.h"
#include "ui/TScreen.h"

using namespace testing_support;

namespace {

// The About window's background, clear of its controls.
void ParkIn(const ui::TForm& about) {
  // Two different points, so that at least one of the moves really changes the pointer's position,
  // wherever it was before.
  MoveMouseTo(about.Handle(), {20, 150});
  MoveMouseTo(about.Handle(), {21, 151});
}

look::TFlatHintWindow* HintWindow() { return dynamic_cast<look::TFlatHintWindow*>(ui::Application->HintWindow()); }
// An empty string stands for no hint window, one of another class, or one that is not showing, so
// tests can compare with L"" for "no hint".
std::wstring Shown() { return HintWindow() && HintWindow()->HintShowing() ? HintWindow()->HintText() : L""; }

// The visibility test keeps the callback from running on a window that is created but not yet
// shown.
bool IsAboutWindow(HWND w) {
  return dynamic_cast<TfrmFanletAbout*>(ui::TWinControl::FromHandle(w)) != nullptr && ::IsWindowVisible(w);
}

class FlatAbout : public ::testing::Test {
 protected:
  void SetUp() override {
    // The recorder writes into this fixture's list, so TearDown removes it before the fixture goes
    // away.
    RecordSounds([this](const std::wstring& name) { sounds.push_back(name); });
    ui::Application->CreateForm(main);
    // The hint test relies on this form being the main form, since it expects FlatHint1's settings
    // to serve About too.
    ASSERT_EQ(ui::Application->MainForm(), main);
    main->Show();
    ASSERT_TRUE(WaitFor([&] { return ui::Screen->ActiveForm() == main; }));
  }
  void TearDown() override {
    RecordSounds(nullptr);
    ui::Application->SetHintTimer(nullptr);
    ui::TComponent::Free(main);
    PumpUntilIdle();
  }
  // Opens About with the keyboard (Alt+A) and runs `inside` in its modal loop; a window that
  // `inside` leaves open is cancelled so that a fault cannot hang the run.
  bool WithAbout(const std::function<void(TfrmFanletAbout&)>& inside) {
    // Alt+A enters About's modal loop and PressKey does not return until the window closes, so the
    // watcher is set up first and all the work happens in its callback.
    WhenWindowAppears when(IsAboutWindow, [&](HWND w) {
      auto* about = dynamic_cast<TfrmFanletAbout*>(ui::TWinControl::FromHandle(w));
      // Keys sent by the test go to the active window, so nothing runs until About has become
      // active.
      if (WaitFor([&] { return ui::Screen->ActiveForm() == about; })) {
        inside(*about);
      } else {
        ADD_FAILURE() << "the About window did not become active";
      }
      // The global pointer is compared first, so that the modal result is read only while it still
      // refers to this window.
      if (frmFanletAbout == about && about->ModalResult() == ui::mrNone) {
        ADD_FAILURE() << "the About window is still open";
        about->SetModalResult(ui::mrCancel);
      }
    });
    PressKey('A', {VK_MENU});
    // True means that the window appeared, not that the checks in `inside` passed; those record
    // their own failures. A failed ASSERT there leaves only the lambda, and the code above then
    // cancels the window.
    return when.Fired();
  }
  TfrmFanletMain* main = nullptr;
  std::vector<std::wstring> sounds;
};

TEST_F(FlatAbout, OkButtonAndPanelsLookFlat) {
  ASSERT_TRUE(WithAbout([&](TfrmFanletAbout& about) {
    ParkIn(about);
    auto& ok = *about.BtnClose;
    // Samples the face at (4, 4) and the middle of each edge. Columns 0 and 64 and rows 0 and 24
    // are the outer edges, so the points depend on a button of 65 by 25 pixels.
    auto frame = [&](const char* state, COLORREF face, COLORREF topLeft, COLORREF bottomRight) {
      SCOPED_TRACE(state);
      const Pixels p = Pixels::OfControl(ok.Handle());
      EXPECT_COLOR(p, 4, 4, face);
      EXPECT_COLOR(p, 32, 0, topLeft);
      EXPECT_COLOR(p, 0, 12, topLeft);
      EXPECT_COLOR(p, 32, 24, bottomRight);
      EXPECT_COLOR(p, 64, 12, bottomRight);
    };
    frame("at rest", kFace, kBorder, kBorder);
    MoveOnto(ok);
    ASSERT_TRUE(ok.Hot());
    // White above and black below make the button look raised; when it is held the two colours
    // swap and the face changes too.
    frame("under the pointer", kFace, kWhite, kBlack);
    PressMouse();
    frame("held", kPressed, kBlack, kWhite);
    // The pointer leaves before the release, which must therefore not count as a click and close
    // the window.
    ParkIn(about);
    ReleaseMouse();
    EXPECT_EQ(about.ModalResult(), ui::mrNone) << "released outside: no click";

    {
      SCOPED_TRACE("Panel1, the separator: a grey row over a white row");
      const Pixels p = Pixels::OfControl(about.Panel1->Handle());
      ASSERT_EQ(p.Width(), 275);
      ASSERT_EQ(p.Height(), 2);
      // Column 274 is the last one and is sampled only in the white row below.
      for (int x : {0, 1, 137, 273}) EXPECT_COLOR(p, x, 0, kGray);
      for (int x : {0, 1, 137, 273, 274}) EXPECT_COLOR(p, x, 1, kWhite);
    }
    {
      SCOPED_TRACE("Panel2: border colour top and left, white bottom and right");
      const Pixels p = Pixels::OfControl(about.Panel2->Handle());
      // The points are edge middles of a panel 273 by 81 pixels: column 136 and row 40, with 272
      // and 80 as the last column and row. The final point lies inside the frame.
      EXPECT_COLOR(p, 136, 0, kBorder);
      EXPECT_COLOR(p, 0, 40, kBorder);
      EXPECT_COLOR(p, 136, 80, kWhite);
      EXPECT_COLOR(p, 272, 40, kWhite);
      EXPECT_COLOR(p, 260, 75, kWindow);
    }
    PressKey(VK_ESCAPE);
  }));
}

TEST_F(FlatAbout, HintsShowInTheMainWindowsFlatHintWindowAndStillWorkAfterwards) {
  // Set on the main window's component, so finding this colour in a hint over About shows that the
  // main window's settings are in use there.
  main->FlatHint1->ColorArrowBackground = RGB(0, 160, 255);
  // The application takes ownership through the unique_ptr below. The raw pointer is kept to drive
  // the clock and is used only while the clock is installed.
  auto* clock = new ManualClock;
  ui::Application->SetHintTimer(std::unique_ptr<ui::TimerSource>(clock));
  ASSERT_TRUE(WithAbout([&](TfrmFanletAbout& about) {
    ParkIn(about);
    MoveOnto(*about.BtnClose);
    // 499 ms is one short of the 500 ms pause, so the next single millisecond must bring the hint.
    clock->Advance(499);
    EXPECT_EQ(Shown(), L"");
    clock->Advance(1);
    EXPECT_EQ(Shown(), L"Close");
    ASSERT_NE(HintWindow(), nullptr);

    // The contact line's hint: "MailTo:", then the contact line from a new line (wrapped at
    // its blank when wider than 178 pixels).
    MoveOnto(*about.Label5);
    // A hint was already showing, so the next control's hint needs only the short pause of 25 ms.
    clock->Advance(25);
    EXPECT_EQ(Shown(), L"MailTo:\r\n" + about.ContactLine);
    const auto& lines = HintWindow()->Lines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], L"MailTo:");
    // Wrapping drops the blank at each break, so joining the lines with one blank must restore the
    // contact line.
    std::wstring rest = lines[1];
    for (size_t i = 2; i < lines.size(); ++i) rest += L" " + lines[i];
    EXPECT_EQ(rest, about.ContactLine);
    const Pixels p = Pixels::OfControl(HintWindow()->Handle());
    // The strip's side depends on the quarter of the screen, so its place is worked out from the
    // window's real size and quarter instead of being fixed.
    const auto strip = core::LayoutHint({p.Width(), p.Height()}, HintWindow()->Quarter()).strip;
    EXPECT_COLOR(p, (strip.left + strip.right) / 2, p.Height() / 2, RGB(0, 160, 255));
    EXPECT_COLOR(p, 0, p.Height() / 2, kBlack);

    MoveOnto(*about.BtnSysClose);
    clock->Advance(25);
    EXPECT_EQ(Shown(), L"Close");
    ParkIn(about);
    PressKey(VK_ESCAPE);
  }));
  // The hint must not outlive the window it belonged to.
  EXPECT_EQ(Shown(), L"");

  ASSERT_TRUE(WaitFor([&] { return ui::Screen->ActiveForm() == main; }));
  MoveMouseTo(main->Handle(), {320, 60});
  MoveOnto(*main->BtnRun);
  // No hint is showing now, so the full pause applies again.
  clock->Advance(500);
  EXPECT_EQ(Shown(), L"Click to running the procedure");
  const Pixels p = Pixels::OfControl(HintWindow()->Handle());
  const auto strip = core::LayoutHint({p.Width(), p.Height()}, HintWindow()->Quarter()).strip;
  EXPECT_COLOR(p, (strip.left + strip.right) / 2, p.Height() / 2, RGB(0, 160, 255));
}

TEST_F(FlatAbout, EscapeClosesWithTheClickSoundWhileOkHoldsTheFocus) {
  ASSERT_TRUE(WithAbout([&](TfrmFanletAbout& about) {
    // A press on OK released outside it: no click, and OK keeps the focus.
    MoveOnto(*about.BtnClose);
    PressMouse();
    ParkIn(about);
    ReleaseMouse();
    ASSERT_EQ(::GetFocus(), about.BtnClose->Handle());
    ASSERT_EQ(about.ModalResult(), ui::mrNone);
    // Drops the sounds recorded while About was being opened, so that the list below holds only
    // what Escape caused.
    sounds.clear();
    PressKey(VK_ESCAPE);
    EXPECT_EQ(about.ModalResult(), ui::mrCancel);
    EXPECT_EQ(sounds, std::vector<std::wstring>{L"ENC_001"});
  }));
}

}  // namespace
