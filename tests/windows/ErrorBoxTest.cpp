// An error that escapes an event handler: the application's default error box, and the loop
// (or the teardown) goes on.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <cwchar>
#include <string>

#include "TestSupport.h"
#include "app/FanletMain.h"
#include "platform/Exception.h"
#include "ui/EInvalidOperation.h"
#include "ui/TApplication.h"

using namespace testing_support;

namespace {

// "#32770" is the window class of the system's standard dialogs, so the caption is tested as well;
// a box titled "Application Error" does not match.
bool IsErrorBox(HWND w) { return ClassOf(w) == L"#32770" && TextOf(w) == L"QENFanlet"; }

class ErrorBox : public ::testing::Test {
 protected:
  void SetUp() override {
    form = &ui::TComponent::Create<TfrmFanletMain>(*ui::Application);
    form->Show();
    // The tests start with the focus on the check box. When this assertion fails, the test body is
    // skipped but TearDown still runs.
    ASSERT_TRUE(WaitFor([&] { return ::GetFocus() == form->cbOverWrite->Handle(); }));
  }
  void TearDown() override {
    // The OnDestroy test frees the form itself and sets the pointer to null, so it is not freed
    // twice.
    if (form) ui::TComponent::Free(form);
    PumpUntilIdle();
  }
  // Runs `action`; the error box it shows is described and closed with Enter.
  MessageBoxInfo ErrorBoxOf(const std::function<void()>& action) {
    // Declared outside the block because the watcher's callback fills it by reference and it is
    // returned after the watcher has gone.
    MessageBoxInfo seen;
    {
      // The watcher must exist before the action runs: a message box is modal, so the action
      // cannot return until this callback has closed the box.
      WhenWindowAppears closer(IsErrorBox, [&](HWND box) {
        seen = DescribeMessageBox(box);
        PressEnterIn(box);
      });
      action();
      EXPECT_TRUE(WaitFor([&] { return closer.Fired(); }));
      // Waits until no matching window is left, so that the next call cannot take this box for its
      // own.
      EXPECT_TRUE(WaitFor([&] {
        for (HWND w : TopLevelWindows()) {
          if (IsErrorBox(w)) return false;
        }
        return true;
      }));
    }
    return seen;
  }
  TfrmFanletMain* form = nullptr;
};

struct ThrownError {
  const char* name;
  std::function<void()> raise;
  std::wstring shown;
};

TEST_F(ErrorBox, AnErrorInAClickHandlerIsShownInTheDefaultBoxAndTheLoopGoesOn) {
  // A full stop is added unless the message already ends in one or in a closing parenthesis:
  // "Why?" becomes "Why?.", while "Failed (code 5)" stays as it is. The last row also shows that a
  // narrow what() text arrives as wide text.
  const ThrownError errors[] = {
      {"ends in a letter", [] { throw platform::Exception(L"Cannot open the folder"); }, L"Cannot open the folder."},
      {"ends in a full stop", [] { throw platform::Exception(L"Stopped."); }, L"Stopped."},
      {"ends in a closing parenthesis", [] { throw platform::Exception(L"Failed (code 5)"); }, L"Failed (code 5)"},
      {"ends in a question mark", [] { throw platform::Exception(L"Why?"); }, L"Why?."},
      {"a standard library error", [] { throw std::runtime_error("disk full"); }, L"disk full."},
  };
  // The click reaches the handler through the window procedure (mouse) or the loop's key filter (Alt+R).
  const std::pair<const char*, std::function<void()>> routes[] = {
      {"mouse", [this] { ClickControl(*form->BtnRun); }},
      {"accelerator", [] { PressKey('R', {VK_MENU}); }},
  };
  // A system icon loaded with a null instance is shared, so its handle can be compared with the
  // box's and needs no freeing.
  const HICON errorIcon = ::LoadIconW(nullptr, IDI_ERROR);
  ASSERT_NE(errorIcon, nullptr);
  // All ten passes (two routes, five errors) use one form, so each pass must leave it as it found
  // it.
  for (const auto& [route, click] : routes) {
    for (const ThrownError& e : errors) {
      SCOPED_TRACE(::testing::Message() << e.name << ", by " << route);
      int clicks = 0;
      form->BtnRun->OnClick = [&](ui::TComponent&) {
        // Only the first click throws. The second just counts, so a count of 2 proves that the
        // handler ran again after the error.
        if (++clicks == 1) e.raise();
      };
      const MessageBoxInfo box = ErrorBoxOf(click);
      EXPECT_EQ(box.caption, L"QENFanlet");
      EXPECT_EQ(box.text, e.shown);
      EXPECT_EQ(box.icon, errorIcon);
      EXPECT_EQ(box.buttons, std::vector<std::wstring>{L"OK"});
      // The loop goes on: the same button works again, and so does the keyboard.
      ClickControl(*form->BtnRun);
      EXPECT_EQ(clicks, 2);
      // The click left the focus on BtnRun, where Space would click the button instead of toggling
      // the box.
      form->cbOverWrite->SetFocus();
      PressKey(VK_SPACE);
      EXPECT_FALSE(form->cbOverWrite->Checked());
      // Checked again, so that Space in the next pass clears it as it did here.
      form->cbOverWrite->SetChecked(true);
    }
  }
}

TEST_F(ErrorBox, AnErrorInOnDestroyIsShownAndTheTeardownGoesOn) {
  // Kept now, because the form can no longer be asked for its handle once it is freed.
  HWND formWindow = form->Handle();
  form->OnDestroy = [](ui::TComponent&) { throw platform::Exception(L"Settings could not be written"); };
  const MessageBoxInfo box = ErrorBoxOf([&] {
    ui::TComponent::Free(form);
    // Tells TearDown that there is nothing left to free.
    form = nullptr;
  });
  EXPECT_EQ(box.text, L"Settings could not be written.");
  EXPECT_FALSE(::IsWindow(formWindow));
}

TEST_F(ErrorBox, TheStartUpErrorBoxNamesTheErrorsClassModuleAndAddressBeforeItsMessage) {
  MessageBoxInfo box;
  bool otherWindowsDisabled = false;
  {
    WhenWindowAppears closer([](HWND w) { return ClassOf(w) == L"#32770" && TextOf(w) == L"Application Error"; },
                             [&](HWND w) {
                               box = DescribeMessageBox(w);
                               // Task-modal: every other window of the program waits.
                               otherWindowsDisabled = !::IsWindowEnabled(form->Handle());
                               PressEnterIn(w);
                             });
    try {
      // ShowStartupError takes no argument, so it is called inside the catch block, while the
      // error is still the current exception.
      throw ui::EInvalidOperation(L"Layout cannot be loaded");
    } catch (...) {
      ui::TApplication::ShowStartupError();
    }
    // Without a box, the checks below would only compare empty values, so the test stops here.
    ASSERT_TRUE(closer.Fired());
  }
  EXPECT_EQ(box.caption, L"Application Error");
  EXPECT_EQ(box.icon, ::LoadIconW(nullptr, IDI_ERROR));
  EXPECT_EQ(box.buttons, std::vector<std::wstring>{L"OK"});
  wchar_t module[MAX_PATH];
  ::GetModuleFileNameW(nullptr, module, MAX_PATH);
  std::wstring name = module;
  // Keeps what follows the last backslash. With no backslash, npos + 1 wraps to 0 and the whole
  // name stays.
  name = name.substr(name.find_last_of(L'\\') + 1);
  const std::wstring head = L"Exception EInvalidOperation in module " + name + L" at ";
  // rfind from position 0 can match only at the start, so this is a "starts with" test.
  ASSERT_EQ(box.text.rfind(head, 0), 0u) << std::string(box.text.begin(), box.text.end());
  // A code address in hexadecimal, then the message with its full stop on the next line.
  const size_t end = box.text.find(L".\n", head.size());
  ASSERT_NE(end, std::wstring::npos);
  const std::wstring address = box.text.substr(head.size(), end - head.size());
  // Checked separately, because the digit test below also passes for an empty string.
  EXPECT_FALSE(address.empty());
  EXPECT_EQ(address.find_first_not_of(L"0123456789ABCDEFabcdef"), std::wstring::npos);
  EXPECT_NE(std::wcstoull(address.c_str(), nullptr, 16), 0u);
  // end is the position of the full stop; adding 2 skips it and the line break.
  EXPECT_EQ(box.text.substr(end + 2), L"Layout cannot be loaded.");
  EXPECT_TRUE(otherWindowsDisabled);
  EXPECT_TRUE(::IsWindowEnabled(form->Handle()));
}

}  // namespace
