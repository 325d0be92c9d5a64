// The application is told to end while the About window is open. A program of its own: once the
// loop has ended, this process's application object cannot run again.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/FanletAbout.h"
#include "app/FanletMain.h"
#include "TestSupport.h"
#include "ui/TApplication.h"

using namespace testing_support;

namespace {

TEST(AboutWhileEnding, TheWindowClosesAsCancelledIsFreedAndOnlyThenTheLoopEnds) {
  ui::Application->CreateForm(frmFanletMain);
  std::vector<std::string> events;
  ui::TModalResult resultAtDestroy = ui::mrNone;
  bool terminatedAtDestroy = false, mainAliveAtDestroy = false;

  std::unique_ptr<WhenWindowAppears> onAbout;
  WhenWindowAppears onMain(
      [](HWND w) { return frmFanletMain && w == frmFanletMain->Handle(); },
      [&](HWND) {
        onAbout = std::make_unique<WhenWindowAppears>(
            [](HWND w) { return frmFanletAbout && w == frmFanletAbout->Handle() && ::IsWindowVisible(w); },
            [&](HWND) {
              frmFanletAbout->OnDestroy = [&](ui::TComponent& form) {
                events.push_back("About window destroyed");
                resultAtDestroy = static_cast<ui::TForm&>(form).ModalResult();
                terminatedAtDestroy = ui::Application->Terminated();
                mainAliveAtDestroy = frmFanletMain && ::IsWindow(frmFanletMain->Handle());
              };
              // The taskbar button's Close: the main window closes, which ends the application.
              ::PostMessageW(ui::Application->Handle(), WM_SYSCOMMAND, SC_CLOSE, 0);
            });
        ClickControl(*frmFanletMain->BtnAbout);
        events.push_back("About command returned");
      });
  ui::Application->Run();
  events.push_back("loop ended");

  EXPECT_TRUE(onAbout && onAbout->Fired());
  EXPECT_EQ(events, (std::vector<std::string>{"About window destroyed", "About command returned", "loop ended"}));
  EXPECT_EQ(resultAtDestroy, ui::mrCancel);
  EXPECT_TRUE(terminatedAtDestroy);
  EXPECT_TRUE(mainAliveAtDestroy) << "the About window never outlives the main window";
  EXPECT_EQ(frmFanletAbout, nullptr);
}

}  // namespace
