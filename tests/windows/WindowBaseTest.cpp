// The window base under every window of the program: the object sees its window's messages
// from the first one, a painting that fails cannot come back at once, and a press held when a
// modal window opens ends there.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "app/FanletMain.h"
#include "look/TFlatEdit.h"
#include "platform/Exception.h"
#include "ui/ErrorSink.h"
#include "ui/TApplication.h"
#include "ui/TScreen.h"

using namespace testing_support;

namespace {

// A control that notes every message its window brings, with what it found at WM_NCCREATE.
class MessageRecorder : public ui::TWinControl {
 public:
  using TWinControl::TWinControl;
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override {
    seen.push_back(msg);
    if (msg == WM_NCCREATE) {
      handleAtNcCreate = Handle();
      foundAtNcCreate = FromHandle(Handle());
      createParamsText = reinterpret_cast<const CREATESTRUCTW*>(lp)->lpszName;
    }
    return TWinControl::HandleMessage(msg, wp, lp);
  }
  std::vector<UINT> seen;
  HWND handleAtNcCreate = nullptr;
  ui::TWinControl* foundAtNcCreate = nullptr;
  std::wstring createParamsText;
};

size_t IndexOf(const std::vector<UINT>& seen, UINT msg) {
  return static_cast<size_t>(std::find(seen.begin(), seen.end(), msg) - seen.begin());
}

TEST(WindowBase, AControlSeesItsWindowFromTheFirstMessageAndIsFoundByItsHandle) {
  ui::TForm& form = ui::TComponent::Create<ui::TForm>(*ui::Application, L"frmRecorder");
  form.SetBounds(40, 40, 200, 120);
  auto& recorder = ui::TComponent::Create<MessageRecorder>(form, L"Recorder");
  recorder.SetParent(&form);
  recorder.SetBounds(10, 10, 80, 40);
  recorder.SetCaption(L"first");
  const HWND wnd = recorder.HandleNeeded();

  ASSERT_FALSE(recorder.seen.empty());
  EXPECT_EQ(recorder.seen.front(), static_cast<UINT>(WM_NCCREATE)) << "no message went past the object";
  EXPECT_EQ(recorder.handleAtNcCreate, wnd);
  EXPECT_EQ(recorder.foundAtNcCreate, &recorder);
  EXPECT_EQ(recorder.createParamsText, L"first");
  const size_t nccalc = IndexOf(recorder.seen, WM_NCCALCSIZE), create = IndexOf(recorder.seen, WM_CREATE);
  ASSERT_LT(create, recorder.seen.size()) << "WM_CREATE reached the handler";
  EXPECT_LT(nccalc, create) << "so did the first WM_NCCALCSIZE, before it";

  // A wrapped system control measures its frame through its handler from the start: the
  // edit box's text area lies inside its 3-pixel frame without being told to measure again.
  auto& edit = ui::TComponent::Create<look::TFlatEdit>(form, L"edRecorder");
  edit.SetParent(&form);
  edit.SetBounds(10, 60, 120, 21);
  const HWND editWnd = edit.HandleNeeded();
  RECT client{}, window{};
  ::GetClientRect(editWnd, &client);
  ::GetWindowRect(editWnd, &window);
  EXPECT_EQ(client.right, 120 - 2 * look::TFlatEdit::kFrame);
  EXPECT_EQ(client.bottom, 21 - 2 * look::TFlatEdit::kFrame);
  EXPECT_EQ(window.right - window.left, 120);
  EXPECT_EQ(ui::TWinControl::FromHandle(editWnd), &edit);

  // Windows that are not the program's objects are not taken for them.
  HWND foreign = ::CreateWindowExW(0, L"STATIC", L"", WS_CHILD, 0, 0, 10, 10, form.Handle(), nullptr, nullptr, nullptr);
  EXPECT_EQ(ui::TWinControl::FromHandle(foreign), nullptr);
  EXPECT_EQ(ui::TWinControl::FromHandle(ui::Application->Handle()), nullptr) << "the application window is no control";
  ::DestroyWindow(foreign);

  // The window goes with its object, and the object lets go of it when it goes.
  ui::TComponent::Free(&form);
  EXPECT_FALSE(::IsWindow(wnd));
  EXPECT_FALSE(::IsWindow(editWnd));
}

bool IsErrorBox(HWND w) { return ClassOf(w) == L"#32770" && TextOf(w) == L"QENFanlet"; }
bool AnyErrorBox() {
  for (HWND w : TopLevelWindows()) {
    if (IsErrorBox(w)) return true;
  }
  return false;
}

// A window whose painting always fails.
class FailingPaint : public ui::TForm {
 public:
  using TForm::TForm;
  int paints = 0;

 protected:
  void Paint(HDC dc) override {
    ++paints;
    TForm::Paint(dc);
    throw platform::Exception(L"The painting failed.");
  }
};

TEST(WindowBase, AnErrorInPaintingShowsOneErrorBoxAndLeavesNoPaintPending) {
  // In the bottom right-hand corner, clear of the error box in the middle of the screen.
  auto& form = ui::TComponent::Create<FailingPaint>(*ui::Application, L"frmFailingPaint");
  form.SetBounds(::GetSystemMetrics(SM_CXSCREEN) - 120, ::GetSystemMetrics(SM_CYSCREEN) - 100, 100, 80);
  form.HandleNeeded();

  int boxes = 0;
  bool pendingWhileShown = true;
  int paintsWhileShown = 0;
  std::wstring text;
  {
    WhenWindowAppears closer(IsErrorBox, [&](HWND box) {
      ++boxes;
      text = MessageBoxText(box);
      paintsWhileShown = form.paints;
      pendingWhileShown = ::GetUpdateRect(form.Handle(), nullptr, FALSE) != FALSE;
      PressEnterIn(box);
    });
    form.Show();  // paints at once, and fails
    ASSERT_TRUE(WaitFor([&] { return closer.Fired(); }));
    EXPECT_TRUE(WaitFor([] { return !AnyErrorBox(); }));
  }
  EXPECT_EQ(boxes, 1);
  EXPECT_EQ(text, L"The painting failed.");
  EXPECT_EQ(paintsWhileShown, 1) << "the failed painting did not come back while its error showed";
  EXPECT_FALSE(pendingWhileShown) << "the window's update region was validated";

  // Nothing comes back on its own afterwards either.
  WhenWindowAppears another(IsErrorBox, [](HWND box) { PressEnterIn(box); });
  EXPECT_FALSE(WaitFor([&] { return another.Fired(); }, std::chrono::milliseconds(500)));
  EXPECT_EQ(form.paints, 1);
  EXPECT_FALSE(::GetUpdateRect(form.Handle(), nullptr, FALSE));
  ui::TComponent::Free(&form);
  PumpUntilIdle();
}

TEST(WindowBase, AnErrorInAWindowGoesToTheSinkInstalledLastAndBackWhenItEnds) {
  auto& form = ui::TComponent::Create<FailingPaint>(*ui::Application, L"frmFailingPaintSunk");
  form.SetBounds(::GetSystemMetrics(SM_CXSCREEN) - 120, ::GetSystemMetrics(SM_CYSCREEN) - 100, 100, 80);
  form.HandleNeeded();

  std::vector<std::wstring> reported;
  {
    const ui::ErrorSink recorder([&] { reported.push_back(platform::DescribeCurrentException().message); });
    form.Show();  // paints at once, and fails
    ASSERT_TRUE(WaitFor([&] { return !reported.empty(); }));
    PumpUntilIdle();
    EXPECT_FALSE(AnyErrorBox()) << "the error went to the sink installed last, not to the error box";
  }
  EXPECT_EQ(reported, std::vector<std::wstring>{L"The painting failed."});

  // The program's sink is back: the next failure shows the error box.
  std::wstring text;
  {
    WhenWindowAppears closer(IsErrorBox, [&](HWND box) {
      text = MessageBoxText(box);
      PressEnterIn(box);
    });
    ::InvalidateRect(form.Handle(), nullptr, TRUE);
    ASSERT_TRUE(WaitFor([&] { return closer.Fired(); }));
    EXPECT_TRUE(WaitFor([] { return !AnyErrorBox(); }));
  }
  EXPECT_EQ(text, L"The painting failed.");
  EXPECT_EQ(reported.size(), 1u);
  ui::TComponent::Free(&form);
  PumpUntilIdle();
}

bool IsInformationBox(HWND w) { return ClassOf(w) == L"#32770" && TextOf(w) == L"Information"; }

class HeldWhenABoxOpens : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetQuitMessages();
    RecordSounds([](const std::wstring&) {});
    form = &ui::TComponent::Create<TfrmFanletMain>(*ui::Application);
    form->Show();
    ASSERT_TRUE(WaitFor([&] { return ui::Screen->ActiveForm() == form; }));
  }
  void TearDown() override {
    ui::TComponent::Free(form);
    PumpUntilIdle();
    ResetQuitMessages();
  }
  TfrmFanletMain* form = nullptr;
};

TEST_F(HeldWhenABoxOpens, AButtonOrCheckBoxHeldDownDrawsUnpressedAndIsNotClickedByTheLateRelease) {
  const struct {
    const char* what;
    ui::TWinControl* control;
    POINT probe;  // a point of the face that shows the pressed colour
    COLORREF pressed;
    std::function<bool()> held;
  } cases[] = {
      {"Close button", form->BtnClose, {form->BtnClose->Width() / 2, 3}, kPressed,
       [this] { return form->BtnClose->VisualState() == look::TFlatButton::State::Down; }},
      {"Overwrite check box", form->cbOverWrite, {3, 5}, kCheckDown, [this] { return form->cbOverWrite->Pressed(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    MoveOnto(*c.control);
    PressMouse();
    ASSERT_TRUE(c.held());
    ASSERT_EQ(Pixels::OfControl(c.control->Handle()).At(c.probe.x, c.probe.y), c.pressed);
    ASSERT_EQ(::GetCapture(), c.control->Handle());

    // The Run command by its accelerator refuses the empty start folder in a modal box.
    bool heldInBox = true;
    COLORREF faceInBox = CLR_INVALID;
    WhenWindowAppears box(IsInformationBox, [&](HWND w) {
      PumpUntilIdle();
      heldInBox = c.held();
      faceInBox = Pixels::OfControl(c.control->Handle()).At(c.probe.x, c.probe.y);
      PressEnterIn(w);
    });
    PressKey('R', {VK_MENU});
    ASSERT_TRUE(WaitFor([&] { return box.Fired(); }));
    EXPECT_FALSE(heldInBox);
    EXPECT_NE(faceInBox, c.pressed) << Hex(faceInBox);
    EXPECT_NE(::GetCapture(), c.control->Handle());

    // The release that comes after the box has closed is no click.
    ASSERT_TRUE(WaitFor([] { return !::IsWindowVisible(::FindWindowW(L"#32770", L"Information")); }));
    MoveOnto(*c.control);
    ReleaseMouse();
    EXPECT_FALSE(c.held());
    EXPECT_NE(Pixels::OfControl(c.control->Handle()).At(c.probe.x, c.probe.y), c.pressed);
    EXPECT_EQ(QuitMessagesSeen(), 0) << "Close was not clicked";
    EXPECT_TRUE(form->cbOverWrite->Checked()) << "the check box was not toggled";
  }
}

}  // namespace
