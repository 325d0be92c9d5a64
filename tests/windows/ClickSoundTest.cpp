// Every command of the main window plays the click sound first, whichever way it is started;
// the check box and the edit boxes are silent.
#include <gtest/gtest.h>

#include "app/FanletMain.h"
#include "TestSupport.h"
#include "ui/TApplication.h"
#include "ui/TScreen.h"

using namespace testing_support;
using namespace std::chrono_literals;

namespace {

class ClickSound : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetQuitMessages();
    RecordSounds([this](const std::wstring& name) { sounds.push_back(name); });
    form = &ui::TComponent::Create<TfrmFanletMain>(*ui::Application);
    form->Show();
    ASSERT_TRUE(WaitFor([&] { return ui::Screen->ActiveForm() == form; }));
  }
  void TearDown() override {
    RecordSounds(nullptr);
    ui::TComponent::Free(form);
    PumpUntilIdle();
    ResetQuitMessages();
  }
  TfrmFanletMain* form = nullptr;
  std::vector<std::wstring> sounds;
};

const std::vector<std::wstring> kOneClick{L"ENC_001"};

TEST_F(ClickSound, CloseAndMinimizePlayItBeforeActing) {
  const struct {
    const char* how;
    std::function<void(TfrmFanletMain&)> start;
  } ways[] = {
      {"Close", [](TfrmFanletMain& f) { ClickControl(*f.BtnClose); }},
      {"Alt+C", [](TfrmFanletMain&) { PressKey('C', {VK_MENU}); }},
      {"the title strip's close button", [](TfrmFanletMain& f) { ClickControl(*f.SysCloseBtn); }},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.how);
    sounds.clear();
    ResetQuitMessages();
    RecordSounds([&](const std::wstring& name) {
      EXPECT_EQ(QuitMessagesSeen(), 0) << "the sound comes first";
      sounds.push_back(name);
    });
    way.start(*form);
    EXPECT_EQ(sounds, kOneClick);
    EXPECT_TRUE(WaitFor([] { return QuitMessagesSeen() == 1; }));
  }

  sounds.clear();
  RecordSounds([&](const std::wstring& name) {
    EXPECT_FALSE(::IsIconic(ui::Application->Handle())) << "the sound comes first";
    sounds.push_back(name);
  });
  ClickControl(*form->SysMinBtn);
  EXPECT_EQ(sounds, kOneClick);
  EXPECT_TRUE(WaitFor([] { return ::IsIconic(ui::Application->Handle()) != FALSE; }));
  ui::Application->Restore();
  PumpUntilIdle();
}

TEST_F(ClickSound, BrowseCommandsPlayItBeforeTheirDialogOpens) {
  for (look::TFlatButton* button : {form->BtnBrowseFolder, form->BtnBrowseFile}) {
    SCOPED_TRACE(::testing::Message() << std::string(button->Name().begin(), button->Name().end()));
    sounds.clear();
    size_t soundsWhenOpen = 99;
    WhenWindowAppears dialog([](HWND w) { return ClassOf(w) == L"#32770"; },
                             [&](HWND w) {
                               soundsWhenOpen = sounds.size();
                               PressEscapeIn(w);
                             });
    ClickControl(*button);
    ASSERT_TRUE(WaitFor([&] { return dialog.Fired(); }, 30s));
    EXPECT_EQ(soundsWhenOpen, 1u);
    EXPECT_EQ(sounds, kOneClick);
    ASSERT_TRUE(WaitFor([&] { return ui::Screen->ActiveForm() == form; }, 10s));
  }
}

TEST_F(ClickSound, CheckBoxAndEditBoxesAreSilent) {
  ClickControl(*form->cbOverWrite);
  PressKey(VK_SPACE);
  ClickControl(*form->edFolder);
  TypeText(L"abc");
  ClickControl(*form->edFile);
  EXPECT_TRUE(sounds.empty());
}

}  // namespace
