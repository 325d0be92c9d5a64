// How the main window's flat controls take the user's input: clicks by mouse, Space and
// accelerators; the check box; text entry.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "app/FanletMain.h"
#include "ui/TApplication.h"

using namespace testing_support;
using look::TFlatButton;

namespace {

class FlatControls : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetQuitMessages();
    form = &ui::TComponent::Create<TfrmFanletMain>(*ui::Application);
    // Counters instead of the commands: Run and About are not these tests' business, and
    // a counted click shows exactly which button took it.
    for (TFlatButton* b : Buttons()) {
      b->OnClick = [this, b](ui::TComponent&) {
        form->FlatSound1->Play();
        ++clicks[b];
      };
    }
    look::TFlatSound::Observer = [this](const std::wstring& name) { sounds.push_back(name); };
    form->Show();
    ASSERT_TRUE(WaitFor([&] { return ::GetFocus() == form->cbOverWrite->Handle(); }));
  }
  void TearDown() override {
    look::TFlatSound::Observer = nullptr;
    ui::TComponent::Free(form);
    PumpUntilIdle();
  }

  std::vector<TFlatButton*> Buttons() const {
    return {form->BtnRun,          form->BtnAbout,      form->BtnClose, form->BtnBrowseFolder,
            form->BtnBrowseFile,   form->SysMinBtn,     form->SysCloseBtn};
  }
  int TotalClicks() const {
    int n = 0;
    for (const auto& [b, count] : clicks) n += count;
    return n;
  }
  void ResetCounts() {
    clicks.clear();
    sounds.clear();
  }
  POINT Center(const TFlatButton& b) const { return {b.Width() / 2, b.Height() / 2}; }

  TfrmFanletMain* form = nullptr;
  std::map<TFlatButton*, int> clicks;
  std::vector<std::wstring> sounds;
};

TEST_F(FlatControls, EveryButtonIsClickedByAPressAndReleaseInsideIt) {
  for (TFlatButton* b : Buttons()) {
    SCOPED_TRACE(::testing::Message() << std::string(b->Name().begin(), b->Name().end()));
    ResetCounts();
    ClickControl(*b);
    EXPECT_EQ(clicks[b], 1);
    EXPECT_EQ(TotalClicks(), 1);
    // The press gave the button the keyboard focus.
    EXPECT_EQ(::GetFocus(), b->Handle());
    EXPECT_NE(b->VisualState(), TFlatButton::State::Down);
  }
}

TEST_F(FlatControls, AHeldButtonLooksPressedOnlyWhileThePointerIsOverItAndAReleaseOutsideIsNoClick) {
  TFlatButton& run = *form->BtnRun;
  MoveMouseTo(run.Handle(), Center(run));
  PressMouse();
  EXPECT_EQ(run.VisualState(), TFlatButton::State::Down);
  EXPECT_EQ(::GetFocus(), run.Handle());

  const POINT outside{-20, run.Height() / 2};
  MoveMouseTo(run.Handle(), outside);
  // Not held down; the focus the press gave it keeps it hot.
  EXPECT_EQ(run.VisualState(), TFlatButton::State::Hot);
  MoveMouseTo(run.Handle(), Center(run));
  EXPECT_EQ(run.VisualState(), TFlatButton::State::Down);
  MoveMouseTo(run.Handle(), outside);
  EXPECT_EQ(run.VisualState(), TFlatButton::State::Hot);

  ReleaseMouse();
  EXPECT_EQ(TotalClicks(), 0);
  EXPECT_TRUE(sounds.empty());
  EXPECT_NE(run.VisualState(), TFlatButton::State::Down);

  // The press is over: moving back over the button does not hold it down again.
  MoveMouseTo(run.Handle(), Center(run));
  EXPECT_NE(run.VisualState(), TFlatButton::State::Down);
  EXPECT_EQ(TotalClicks(), 0);
}

TEST_F(FlatControls, ARightButtonPressDoesNotHoldAButtonDown) {
  TFlatButton& run = *form->BtnRun;
  MoveMouseTo(run.Handle(), Center(run));
  INPUT in[2]{};
  in[0].type = in[1].type = INPUT_MOUSE;
  in[0].mi.dwFlags = MOUSEEVENTF_RIGHTDOWN;
  in[1].mi.dwFlags = MOUSEEVENTF_RIGHTUP;
  ::SendInput(1, &in[0], sizeof(INPUT));
  PumpUntilIdle();
  EXPECT_NE(run.VisualState(), TFlatButton::State::Down);
  ::SendInput(1, &in[1], sizeof(INPUT));
  PumpUntilIdle();
  EXPECT_EQ(TotalClicks(), 0);
}

TEST_F(FlatControls, ADoubleClickGivesTwoClicksEachWithItsSound) {
  TFlatButton& run = *form->BtnRun;
  ClickAt(run.Handle(), Center(run), /*doubleClick=*/true);
  EXPECT_EQ(clicks[&run], 2);
  EXPECT_EQ(TotalClicks(), 2);
  EXPECT_EQ(sounds, (std::vector<std::wstring>{L"ENC_001", L"ENC_001"}));
}

TEST_F(FlatControls, SpaceOnAFocusedButtonHoldsItDownAndClicksOnRelease) {
  TFlatButton& run = *form->BtnRun;
  ClickControl(run);  // a press with the mouse leaves the focus on the button
  ASSERT_EQ(::GetFocus(), run.Handle());
  ResetCounts();

  HoldKey(VK_SPACE);
  EXPECT_EQ(run.VisualState(), TFlatButton::State::Down);
  EXPECT_EQ(TotalClicks(), 0);
  ReleaseKey(VK_SPACE);
  EXPECT_NE(run.VisualState(), TFlatButton::State::Down);
  EXPECT_EQ(clicks[&run], 1);
  EXPECT_EQ(TotalClicks(), 1);
  EXPECT_EQ(sounds, (std::vector<std::wstring>{L"ENC_001"}));
}

TEST_F(FlatControls, SpaceDoesNothingToAButtonWithoutTheFocus) {
  form->edFolder->SetFocus();
  ASSERT_TRUE(WaitFor([&] { return ::GetFocus() == form->edFolder->Handle(); }));
  PressKey(VK_SPACE);
  EXPECT_EQ(TotalClicks(), 0);
  EXPECT_EQ(form->edFolder->Text(), L" ");
}

struct Accelerator {
  WORD key;
  const char* button;
};

TEST_F(FlatControls, AltWithTheUnderlinedLetterClicksItsButtonFromEveryControl) {
  const Accelerator keys[] = {{'R', "BtnRun"}, {'A', "BtnAbout"}, {'C', "BtnClose"}};
  const std::map<std::string, TFlatButton*> byName = {
      {"BtnRun", form->BtnRun}, {"BtnAbout", form->BtnAbout}, {"BtnClose", form->BtnClose}};
  form->edFolder->SetText(L"C:\\data");
  form->edFile->SetText(L"C:\\file.txt");
  ui::TWinControl* const focusTargets[] = {form->edFolder, form->edFile, form->cbOverWrite, form->BtnBrowseFile};
  for (ui::TWinControl* target : focusTargets) {
    for (const Accelerator& k : keys) {
      SCOPED_TRACE(::testing::Message() << "Alt+" << char(k.key) << " in "
                                        << std::string(target->Name().begin(), target->Name().end()));
      target->SetFocus();
      ASSERT_TRUE(WaitFor([&] { return ::GetFocus() == target->Handle(); }));
      ResetCounts();
      PressKey(k.key, {VK_MENU});
      EXPECT_EQ(clicks[byName.at(k.button)], 1);
      EXPECT_EQ(TotalClicks(), 1);
      EXPECT_EQ(sounds.size(), 1u);
    }
  }
  // Nothing was typed into the edit boxes on the way.
  EXPECT_EQ(form->edFolder->Text(), L"C:\\data");
  EXPECT_EQ(form->edFile->Text(), L"C:\\file.txt");
  EXPECT_TRUE(form->cbOverWrite->Checked());
}

TEST_F(FlatControls, APlainLetterClicksOnlyWhereTheFocusedControlTakesNoText) {
  const std::map<WORD, TFlatButton*> byKey = {{'R', form->BtnRun}, {'A', form->BtnAbout}, {'C', form->BtnClose}};
  // Without Alt: the check box and a flat button pass the letter on; an edit box keeps it as text.
  for (ui::TWinControl* target : std::vector<ui::TWinControl*>{form->cbOverWrite, form->SysMinBtn}) {
    for (const auto& [key, button] : byKey) {
      for (bool shifted : {false, true}) {
        SCOPED_TRACE(::testing::Message() << (shifted ? "Shift+" : "") << char(key) << " in "
                                          << std::string(target->Name().begin(), target->Name().end()));
        target->SetFocus();
        ASSERT_TRUE(WaitFor([&] { return ::GetFocus() == target->Handle(); }));
        ResetCounts();
        if (shifted) PressKey(key, {VK_SHIFT});
        else PressKey(key);
        EXPECT_EQ(clicks[button], 1);
        EXPECT_EQ(TotalClicks(), 1);
      }
    }
  }
  // A letter that no caption marks does nothing there.
  form->cbOverWrite->SetFocus();
  ResetCounts();
  PressKey('X');
  EXPECT_EQ(TotalClicks(), 0);

  for (look::TFlatEdit* edit : {form->edFolder, form->edFile}) {
    SCOPED_TRACE(::testing::Message() << std::string(edit->Name().begin(), edit->Name().end()));
    edit->SetText(L"");
    edit->SetFocus();
    ASSERT_TRUE(WaitFor([&] { return ::GetFocus() == edit->Handle(); }));
    ResetCounts();
    PressKey('R');
    PressKey('A', {VK_SHIFT});
    PressKey('C');
    EXPECT_EQ(TotalClicks(), 0);
    EXPECT_TRUE(sounds.empty());
    EXPECT_EQ(edit->Text(), L"rAc");
  }
}

TEST_F(FlatControls, TheCheckBoxTogglesByClickAndBySpace) {
  look::TFlatCheckBox& box = *form->cbOverWrite;
  ASSERT_TRUE(box.Checked());
  const POINT inBox{6, 8};
  ClickAt(box.Handle(), inBox);
  EXPECT_FALSE(box.Checked());
  ClickAt(box.Handle(), inBox);
  EXPECT_TRUE(box.Checked());

  form->edFolder->SetFocus();
  ClickAt(box.Handle(), inBox);  // the click also takes the focus
  EXPECT_EQ(::GetFocus(), box.Handle());
  EXPECT_FALSE(box.Checked());

  PressKey(VK_SPACE);
  EXPECT_TRUE(box.Checked());
  PressKey(VK_SPACE);
  EXPECT_FALSE(box.Checked());

  // A press that moves off the box before the release still toggles it.
  MoveMouseTo(box.Handle(), inBox);
  PressMouse();
  EXPECT_TRUE(box.Pressed());
  MoveMouseTo(box.Handle(), {60, 8});
  ReleaseMouse();
  EXPECT_FALSE(box.Pressed());
  EXPECT_TRUE(box.Checked());

  // The check box is silent and clicks no button.
  EXPECT_TRUE(sounds.empty());
  EXPECT_EQ(TotalClicks(), 0);
}

TEST_F(FlatControls, FocusingAnEditBoxSelectsItsWholeTextAndTypingReplacesIt) {
  look::TFlatEdit& folder = *form->edFolder;
  folder.SetText(L"C:\\Users\\old");
  // By the program (SetFocus), and by the keyboard (Tab from the check box wraps to edFolder).
  for (bool byTab : {false, true}) {
    SCOPED_TRACE(byTab ? "Tab" : "SetFocus");
    form->cbOverWrite->SetFocus();
    ASSERT_TRUE(WaitFor([&] { return ::GetFocus() == form->cbOverWrite->Handle(); }));
    ::SendMessageW(folder.Handle(), EM_SETSEL, 0, 0);
    if (byTab) PressKey(VK_TAB);
    else folder.SetFocus();
    ASSERT_TRUE(WaitFor([&] { return ::GetFocus() == folder.Handle(); }));
    DWORD start = 1, end = 0;
    ::SendMessageW(folder.Handle(), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 0u);
    EXPECT_EQ(end, folder.Text().size());
  }
  TypeText(L"D:\\new folder");
  EXPECT_EQ(folder.Text(), L"D:\\new folder");
  EXPECT_TRUE(sounds.empty());
}

TEST_F(FlatControls, EditBoxesTakeTextPastThirtyThousandCharactersTypedPastedOrSet) {
  // A long text of varied characters, so that a cut anywhere shows.
  std::wstring longText;
  for (int i = 0; longText.size() < 40000; ++i) longText += L"\\srv\\share" + std::to_wstring(i);
  longText.resize(40000);
  for (look::TFlatEdit* ed : {form->edFolder, form->edFile}) {
    SCOPED_TRACE(testing::PrintToString(ed->Name()));
    ed->SetText(longText);
    EXPECT_EQ(ed->Text(), longText) << "set";

    // Typed at the end of it.
    ed->SetFocus();
    ASSERT_TRUE(WaitFor([&] { return ::GetFocus() == ed->Handle(); }));
    ::SendMessageW(ed->Handle(), EM_SETSEL, 40000, 40000);
    TypeText(L"xy");
    EXPECT_EQ(ed->Text(), longText + L"xy") << "typed";

    // Pasted over the whole of it, through the clipboard, with Ctrl+V.
    const std::wstring pasted = L"P" + longText;
    ASSERT_TRUE(::OpenClipboard(form->Handle()));
    ::EmptyClipboard();
    HGLOBAL mem = ::GlobalAlloc(GMEM_MOVEABLE, (pasted.size() + 1) * sizeof(wchar_t));
    std::memcpy(::GlobalLock(mem), pasted.c_str(), (pasted.size() + 1) * sizeof(wchar_t));
    ::GlobalUnlock(mem);
    ::SetClipboardData(CF_UNICODETEXT, mem);
    ::CloseClipboard();
    ::SendMessageW(ed->Handle(), EM_SETSEL, 0, -1);
    PressKey('V', {VK_CONTROL});
    EXPECT_EQ(ed->Text(), pasted) << "pasted";
  }
}

}  // namespace
