// Hot tracking of flat buttons and the check box, the edit boxes' highlight, and the check box's
// toggling rules, in the main window driven by real mouse input.
#include <gtest/gtest.h>

#include "app/FanletMain.h"
#include "TestSupport.h"
#include "ui/TApplication.h"
#include "ui/TScreen.h"

using namespace testing_support;
using namespace std::chrono_literals;

namespace {

// The visible unowned top-level window of another process.
HWND MainWindowOfProcess(DWORD pid) {
  std::pair<DWORD, HWND> found{pid, nullptr};
  ::EnumWindows(
      [](HWND w, LPARAM lp) -> BOOL {
        auto* f = reinterpret_cast<std::pair<DWORD, HWND>*>(lp);
        DWORD owner = 0;
        ::GetWindowThreadProcessId(w, &owner);
        if (owner == f->first && ::IsWindowVisible(w) && !::GetWindow(w, GW_OWNER)) f->second = w;
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&found));
  return found.second;
}

POINT CentreOf(const ui::TWinControl& c) { return {c.Width() / 2, c.Height() / 2}; }

void MoveOnto(const ui::TWinControl& c) {
  // Two moves: the first may land on the same pixel as the pointer already is.
  MoveMouseTo(c.Handle(), {1, 1});
  MoveMouseTo(c.Handle(), CentreOf(c));
}

class FlatHover : public ::testing::Test {
 protected:
  void SetUp() override {
    form = &ui::TComponent::Create<TfrmFanletMain>(*ui::Application);
    form->Show();
    ASSERT_TRUE(WaitFor([&] { return ui::Screen->ActiveForm() == form; }));
    ParkPointer();
  }
  void TearDown() override {
    if (other) ::DestroyWindow(other);
    ui::TComponent::Free(form);
    PumpUntilIdle();
  }
  // The pointer on the window's background, away from every control.
  void ParkPointer() {
    MoveMouseTo(form->Handle(), {320, 60});
    MoveMouseTo(form->Handle(), {321, 61});
  }
  // A plain top-level window of this process, made the active window.
  void ActivateOtherWindow() {
    other = ::CreateWindowExW(0, L"STATIC", L"other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 120, nullptr,
                              nullptr, nullptr, nullptr);
    ::SetForegroundWindow(other);
    ASSERT_TRUE(WaitFor([&] { return ::GetForegroundWindow() == other; }));
    ASSERT_EQ(ui::Screen->ActiveForm(), nullptr);
  }
  TfrmFanletMain* form = nullptr;
  HWND other = nullptr;
};

TEST_F(FlatHover, ButtonLightsUnderThePointerOneAtATimeAndGoesPlainAfterLeaving) {
  MoveOnto(*form->BtnRun);
  EXPECT_TRUE(form->BtnRun->Hot());
  EXPECT_EQ(form->BtnRun->VisualState(), look::TFlatButton::State::Hot);

  MoveOnto(*form->BtnAbout);
  EXPECT_TRUE(form->BtnAbout->Hot());
  EXPECT_FALSE(form->BtnRun->Hot()) << "two buttons hot through the pointer";

  const auto start = std::chrono::steady_clock::now();
  ParkPointer();
  ASSERT_TRUE(WaitFor([&] { return !form->BtnAbout->Hot(); }, 2s));
  const auto took = std::chrono::steady_clock::now() - start;
  // 100 ms and the time for the timer's message to come through on a busy machine.
  EXPECT_LT(took, 400ms);
}

TEST_F(FlatHover, HeldButtonKeepsItsHotStateAndAFocusedOneGoesPlainAfterThePointerLeaves) {
  MoveOnto(*form->BtnAbout);
  ASSERT_TRUE(form->BtnAbout->Hot());
  PressMouse();
  EXPECT_EQ(form->BtnAbout->VisualState(), look::TFlatButton::State::Down);
  ASSERT_TRUE(WaitFor([&] { return ::GetFocus() == form->BtnAbout->Handle(); }));

  // Off the button while held: shown at rest, still hot, whatever the timer sees.
  ParkPointer();
  EXPECT_FALSE(form->BtnAbout->VisualState() == look::TFlatButton::State::Down);
  look::TFlatButton::Hover().Tick();
  EXPECT_TRUE(form->BtnAbout->Hot());
  EXPECT_FALSE(WaitFor([&] { return !form->BtnAbout->Hot(); }, 300ms));
  // Back on it: held down again.
  MoveOnto(*form->BtnAbout);
  EXPECT_EQ(form->BtnAbout->VisualState(), look::TFlatButton::State::Down);

  // Released outside: no click; the button keeps the focus but goes plain once the pointer is gone.
  ParkPointer();
  ReleaseMouse();
  EXPECT_EQ(::GetFocus(), form->BtnAbout->Handle());
  ASSERT_TRUE(WaitFor([&] { return !form->BtnAbout->Hot(); }, 2s));
  EXPECT_EQ(form->BtnAbout->VisualState(), look::TFlatButton::State::Rest);
}

TEST_F(FlatHover, ButtonIsHotWhileItReceivesTheFocusAndNotAfterLosingIt) {
  form->BtnClose->SetFocus();
  EXPECT_TRUE(form->BtnClose->Hot());
  form->edFolder->SetFocus();
  EXPECT_FALSE(form->BtnClose->Hot());
}

TEST_F(FlatHover, CheckBoxLightsUnderThePointerAndGoesPlainAfterLeaving) {
  form->edFolder->SetFocus();
  ASSERT_FALSE(form->cbOverWrite->Hot());
  MoveOnto(*form->cbOverWrite);
  EXPECT_TRUE(form->cbOverWrite->Hot());
  ParkPointer();
  EXPECT_TRUE(WaitFor([&] { return !form->cbOverWrite->Hot(); }, 2s));

  // Focus makes it hot; losing the focus clears that.
  form->cbOverWrite->SetFocus();
  EXPECT_TRUE(form->cbOverWrite->Hot());
  form->edFile->SetFocus();
  EXPECT_FALSE(form->cbOverWrite->Hot());
}

TEST_F(FlatHover, CheckBoxOnTheScreenGoesBackToTheWindowColourWhicheverWayTheFocusLeaves) {
  constexpr COLORREF kWindow = RGB(0xD7, 0xD7, 0xC8), kWhite = RGB(255, 255, 255);
  auto& box = *form->cbOverWrite;
  // Inside the square at (1, 3), clear of the tick; read from the screen, as a user sees it.
  auto fillOnScreen = [&] {
    PumpUntilIdle();
    return Pixels::OfWindow(box.Handle()).At(2, 12);
  };
  const struct {
    const char* way;
    std::function<void()> leave;
    std::function<void()> after;
  } ways[] = {
      {"Tab", [] { PressKey(VK_TAB); }, nullptr},
      {"a click into edFolder", [&] { ClickControl(*form->edFolder); }, nullptr},
      {"a press on a button", [&] { MoveOnto(*form->BtnRun); PressMouse(); },
       [&] { ParkPointer(); ReleaseMouse(); }},  // released off the button: no run
  };
  for (const auto& w : ways) {
    SCOPED_TRACE(w.way);
    box.SetFocus();
    ASSERT_TRUE(WaitFor([&] { return ::GetFocus() == box.Handle(); }));
    // The hover timer ends the hot state while the box keeps the focus.
    ASSERT_TRUE(WaitFor([&] { return !box.Hot(); }, 2s));
    EXPECT_EQ(Hex(fillOnScreen()), Hex(kWhite)) << "focused";
    w.leave();
    ASSERT_NE(::GetFocus(), box.Handle());
    EXPECT_EQ(Hex(fillOnScreen()), Hex(kWindow)) << "after the focus left";
    if (w.after) w.after();
  }
}

TEST_F(FlatHover, NothingLightsWhileAnotherWindowOfThisProcessIsActive) {
  form->edFolder->SetFocus();
  ActivateOtherWindow();
  MoveOnto(*form->BtnRun);
  EXPECT_FALSE(form->BtnRun->Hot());
  MoveOnto(*form->cbOverWrite);
  EXPECT_FALSE(form->cbOverWrite->Hot());
  MoveOnto(*form->edFile);
  EXPECT_FALSE(form->edFile->Highlighted());
}

TEST_F(FlatHover, NothingLightsWhileAnotherProgramIsActive) {
  STARTUPINFOW si{sizeof(si)};
  PROCESS_INFORMATION pi{};
  wchar_t cmd[] = L"notepad.exe";
  ASSERT_TRUE(::CreateProcessW(nullptr, cmd, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
  struct Ending {
    PROCESS_INFORMATION& pi;
    ~Ending() {
      ::TerminateProcess(pi.hProcess, 0);
      ::WaitForSingleObject(pi.hProcess, 10000);
      ::CloseHandle(pi.hThread);
      ::CloseHandle(pi.hProcess);
    }
  } ending{pi};
  HWND notepad = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (notepad = MainWindowOfProcess(pi.dwProcessId)) != nullptr; }, 30s));
  // Out of the way of the main window, and in front.
  ::SetWindowPos(notepad, nullptr, 0, 0, 250, 150, SWP_NOZORDER);
  ::SetForegroundWindow(notepad);
  ASSERT_TRUE(WaitFor([&] { return ::GetForegroundWindow() == notepad; }, 10s));
  EXPECT_EQ(ui::Screen->ActiveForm(), nullptr);

  MoveOnto(*form->BtnAbout);
  EXPECT_FALSE(form->BtnAbout->Hot());
  MoveOnto(*form->cbOverWrite);
  EXPECT_FALSE(form->cbOverWrite->Hot());
  MoveOnto(*form->edFolder);
  EXPECT_FALSE(form->edFolder->Highlighted());
}

TEST_F(FlatHover, EditBoxHighlightFollowsFocusAndPointer) {
  enum Focus { FocusFolder, FocusFile, FocusCheckBox, FocusButton };
  enum Pointer { OverNothing, OverFolder, OverFile };
  const struct {
    Focus focus;
    Pointer pointer;
    bool folderLit, fileLit;
  } cases[] = {
      {FocusFolder, OverNothing, true, false},
      {FocusFolder, OverFile, true, false},   // another edit box has the focus: no hover highlight
      {FocusFile, OverFolder, false, true},
      {FocusFile, OverFile, false, true},
      {FocusCheckBox, OverFile, false, true},  // the check box has it: the pointer lights the box
      {FocusCheckBox, OverFolder, true, false},
      {FocusCheckBox, OverNothing, false, false},
      {FocusButton, OverFolder, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "focus " << c.focus << ", pointer " << c.pointer);
    ParkPointer();
    switch (c.focus) {
      case FocusFolder: form->edFolder->SetFocus(); break;
      case FocusFile: form->edFile->SetFocus(); break;
      case FocusCheckBox: form->cbOverWrite->SetFocus(); break;
      case FocusButton: form->BtnRun->SetFocus(); break;
    }
    if (c.pointer == OverFolder) MoveOnto(*form->edFolder);
    if (c.pointer == OverFile) MoveOnto(*form->edFile);
    EXPECT_EQ(form->edFolder->Highlighted(), c.folderLit);
    EXPECT_EQ(form->edFile->Highlighted(), c.fileLit);
  }
  // Leaving the box ends its hover highlight.
  form->cbOverWrite->SetFocus();
  MoveOnto(*form->edFile);
  ASSERT_TRUE(form->edFile->Highlighted());
  ParkPointer();
  EXPECT_FALSE(form->edFile->Highlighted());
}

TEST_F(FlatHover, CheckBoxTogglesByClickBySpaceAndByAPressReleasedElsewhere) {
  auto& box = *form->cbOverWrite;
  ASSERT_TRUE(box.Checked());
  ClickControl(box);
  EXPECT_FALSE(box.Checked());
  ClickControl(box);
  EXPECT_TRUE(box.Checked());

  ASSERT_EQ(::GetFocus(), box.Handle());
  PressKey(VK_SPACE);
  EXPECT_FALSE(box.Checked());
  PressKey(VK_SPACE);
  EXPECT_TRUE(box.Checked());

  // Pressed on the box, moved off it and released there: toggled all the same.
  MoveOnto(box);
  PressMouse();
  EXPECT_TRUE(box.Pressed());
  ParkPointer();
  ReleaseMouse();
  EXPECT_FALSE(box.Pressed());
  EXPECT_FALSE(box.Checked());
}

TEST(FlatHoverTimers, OneSharedTimerPerKindLivesFromTheFirstControlToTheLast) {
  ASSERT_FALSE(look::TFlatButton::Hover().Running());
  ASSERT_FALSE(look::TFlatCheckBox::Hover().Running());
  auto& a = ui::TComponent::Create<look::TFlatButton>(*ui::Application, L"a");
  auto& b = ui::TComponent::Create<look::TFlatButton>(*ui::Application, L"b");
  EXPECT_TRUE(look::TFlatButton::Hover().Running());
  EXPECT_FALSE(look::TFlatCheckBox::Hover().Running());
  auto& box = ui::TComponent::Create<look::TFlatCheckBox>(*ui::Application, L"box");
  EXPECT_TRUE(look::TFlatCheckBox::Hover().Running());
  ui::TComponent::Free(&a);
  EXPECT_TRUE(look::TFlatButton::Hover().Running());
  ui::TComponent::Free(&b);
  EXPECT_FALSE(look::TFlatButton::Hover().Running());
  ui::TComponent::Free(&box);
  EXPECT_FALSE(look::TFlatCheckBox::Hover().Running());
}

}  // namespace
