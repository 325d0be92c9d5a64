// Entry point of the Windows test programs: the application object as the program has it.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "ui/ErrorSink.h"
#include "ui/TApplication.h"
#include "ui/TScreen.h"

namespace {
// Main windows remember their settings; no test sees what an earlier one left behind, nor the
// stand-ins for system services that an earlier one used.
class FirstRunForEveryTest : public testing::EmptyTestEventListener {
  void OnTestStart(const testing::TestInfo&) override {
    testing_support::ForgetRememberedSettings();
    testing_support::UseSystemServices();
  }
  void OnTestProgramEnd(const testing::UnitTest&) override { testing_support::ForgetRememberedSettings(); }
};
}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  testing::UnitTest::GetInstance()->listeners().Append(new FirstRunForEveryTest);
  ui::TScreen screen;
  ui::TApplication application;
  const ui::ErrorSink errors([&application] { application.HandleException(); });
  application.Initialize();
  application.SetTitle(L"QENFanlet");
  const int result = RUN_ALL_TESTS();
  application.Finish();
  return result;
}
