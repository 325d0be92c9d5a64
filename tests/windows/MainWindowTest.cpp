#include <gtest/gtest.h>

#include "app/FanletMain.h"
#include "TestSupport.h"
#include "ui/TApplication.h"

using namespace testing_support;

namespace {

class MainWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetQuitMessages();
    form = &ui::TComponent::Create<TfrmFanletMain>(*ui::Application);
    form->Show();
    ASSERT_TRUE(WaitFor([&] { return ::IsWindowVisible(form->Handle()); }));
  }
  void TearDown() override {
    ui::TComponent::Free(form);
    PumpUntilIdle();
  }
  TfrmFanletMain* form = nullptr;
};

TEST_F(MainWindow, ComesUpCentredWithItsSizeAndTheFocusOnOverwrite) {
  RECT r;
  ::GetWindowRect(form->Handle(), &r);
  EXPECT_EQ(r.right - r.left, 362);
  EXPECT_EQ(r.bottom - r.top, 203);
  EXPECT_EQ(r.left, (::GetSystemMetrics(SM_CXSCREEN) - 362) / 2);
  EXPECT_EQ(r.top, (::GetSystemMetrics(SM_CYSCREEN) - 203) / 2);
  EXPECT_TRUE(WaitFor([&] { return ::GetFocus() == form->cbOverWrite->Handle(); }));
}

TEST_F(MainWindow, TabCyclesTheThreeTabStopsBothWays) {
  ASSERT_TRUE(WaitFor([&] { return ::GetFocus() == form->cbOverWrite->Handle(); }));
  const HWND forward[] = {form->edFolder->Handle(), form->edFile->Handle(), form->cbOverWrite->Handle(),
                          form->edFolder->Handle()};
  for (HWND expected : forward) {
    PressKey(VK_TAB);
    EXPECT_TRUE(WaitFor([&] { return ::GetFocus() == expected; }));
  }
  PressKey(VK_TAB, {VK_SHIFT});
  EXPECT_TRUE(WaitFor([&] { return ::GetFocus() == form->cbOverWrite->Handle(); }));
}

}  // namespace
