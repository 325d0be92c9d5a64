// The application object with the main window: start-up (normal and minimised), minimising and
// restoring, the ways to end, and the order of the teardown.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "app/FanletMain.h"
#include "ui/EInvalidOperation.h"
#include "ui/TApplication.h"

using namespace testing_support;
using namespace std::chrono_literals;

namespace {

// Steps run from inside the application's own loop (Application->Run), one per timer tick; a step
// returns true when it is done. Nothing here may pump through TestSupport: that would take the quit
// message away from the loop under test.
class LoopScript {
 public:
  explicit LoopScript(std::vector<std::function<bool()>> steps, std::chrono::milliseconds limit = 20s)
      : steps_(std::move(steps)), end_(std::chrono::steady_clock::now() + limit) {
    current_ = this;
    timer_ = ::SetTimer(nullptr, 0, 20, &Tick);
  }
  ~LoopScript() {
    ::KillTimer(nullptr, timer_);
    current_ = nullptr;
  }
  bool Finished() const { return next_ == steps_.size(); }
  size_t StepsDone() const { return next_; }

 private:
  static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
    LoopScript* self = current_;
    if (!self || self->busy_ || self->Finished()) return;
    if (std::chrono::steady_clock::now() > self->end_) {
      ::KillTimer(nullptr, self->timer_);
      ui::Application->Terminate();
      return;
    }
    self->busy_ = true;
    if (self->steps_[self->next_]()) ++self->next_;
    self->busy_ = false;
  }
  static inline LoopScript* current_ = nullptr;
  std::vector<std::function<bool()>> steps_;
  std::chrono::steady_clock::time_point end_;
  size_t next_ = 0;
  UINT_PTR timer_ = 0;
  bool busy_ = false;
};

// A click by real input that leaves the messages to whichever loop is running.
void SendClick(HWND wnd, POINT client) {
  ::ClientToScreen(wnd, &client);
  ::SetCursorPos(client.x, client.y);
  INPUT in[3]{};
  for (INPUT& i : in) i.type = INPUT_MOUSE;
  in[0].mi.dx = client.x * 65535 / (::GetSystemMetrics(SM_CXSCREEN) - 1);
  in[0].mi.dy = client.y * 65535 / (::GetSystemMetrics(SM_CYSCREEN) - 1);
  in[0].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
  in[1].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
  in[2].mi.dwFlags = MOUSEEVENTF_LEFTUP;
  ::SendInput(3, in, sizeof(INPUT));
}

RECT WindowRect(HWND wnd) {
  RECT r{};
  ::GetWindowRect(wnd, &r);
  return r;
}

bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

bool Centred(HWND wnd) {
  const RECT r = WindowRect(wnd);
  return r.right - r.left == 362 && r.bottom - r.top == 203 &&
         r.left == (::GetSystemMetrics(SM_CXSCREEN) - 362) / 2 && r.top == (::GetSystemMetrics(SM_CYSCREEN) - 203) / 2;
}

// The main window, created the way the program body does, and freed at the end if a test has not.
class Application : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetQuitMessages();
    ASSERT_EQ(ui::Application->MainForm(), nullptr);
    ui::Application->CreateForm(form);
    ASSERT_EQ(ui::Application->MainForm(), form);
    form->OnShow = [this](ui::TComponent&) {
      ++shows;
      // OnShow comes before the window is on the screen.
      if (::IsWindowVisible(form->Handle())) shownBeforeOnShow = true;
    };
    form->OnCloseQuery = [this](ui::TComponent&, bool& canClose) {
      ++closeQueries;
      canClose = allowClose;
    };
  }
  void TearDown() override {
    RecordSounds(nullptr);
    if (form) ui::TComponent::Free(form);
    PumpUntilIdle();
    ResetQuitMessages();
  }
  void ShowAndWait() {
    form->Show();
    ASSERT_TRUE(WaitFor([&] { return ::IsWindowVisible(form->Handle()) && ::GetFocus() == form->cbOverWrite->Handle(); }));
  }

  TfrmFanletMain* form = nullptr;
  int shows = 0;
  bool shownBeforeOnShow = false;
  int closeQueries = 0;
  bool allowClose = true;
};

TEST_F(Application, TheApplicationWindowCarriesTheTitleAndTheMainIcon) {
  ui::Application->SetTitle(L"Renamed");
  EXPECT_EQ(TextOf(ui::Application->Handle()), L"Renamed");
  ui::Application->SetTitle(L"QENFanlet");
  EXPECT_EQ(TextOf(ui::Application->Handle()), L"QENFanlet");
  ASSERT_NE(::FindResourceW(::GetModuleHandleW(nullptr), L"MAINICON", RT_GROUP_ICON), nullptr);
  // Each at the size the system shows it (the taskbar, the task switcher).
  const struct {
    WPARAM which;
    int size;
  } icons[] = {{ICON_BIG, ::GetSystemMetrics(SM_CXICON)}, {ICON_SMALL, ::GetSystemMetrics(SM_CXSMICON)}};
  for (const auto& i : icons) {
    auto icon = reinterpret_cast<HICON>(::SendMessageW(ui::Application->Handle(), WM_GETICON, i.which, 0));
    ASSERT_NE(icon, nullptr);
    ICONINFO info{};
    ASSERT_TRUE(::GetIconInfo(icon, &info));
    BITMAP mask{};
    ::GetObjectW(info.hbmMask, sizeof(mask), &mask);
    EXPECT_EQ(mask.bmWidth, i.size);
    if (info.hbmColor) ::DeleteObject(info.hbmColor);
    ::DeleteObject(info.hbmMask);
  }
}

TEST_F(Application, MinimisingHidesTheMainWindowAndRestoringShowsItWhereItWas) {
  ShowAndWait();
  HWND app = ui::Application->Handle();
  form->SetBounds(100, 120, form->Width(), form->Height());
  const RECT before = WindowRect(form->Handle());
  std::vector<std::wstring> sounds;
  RecordSounds([&](const std::wstring& s) { sounds.push_back(s); });

  // By the title strip's button, and by a minimise command that the system sends to the main window.
  const std::function<void()> minimise[] = {
      [&] { ClickControl(*form->SysMinBtn); },
      [&] { ::SendMessageW(form->Handle(), WM_SYSCOMMAND, SC_MINIMIZE, 0); },
  };
  for (const auto& how : minimise) {
    how();
    EXPECT_TRUE(WaitFor([&] { return ::IsIconic(app) && !::IsWindowVisible(form->Handle()); }));
    ::PostMessageW(app, WM_SYSCOMMAND, SC_RESTORE, 0);
    EXPECT_TRUE(WaitFor([&] { return !::IsIconic(app) && ::IsWindowVisible(form->Handle()); }));
    EXPECT_TRUE(SameRect(WindowRect(form->Handle()), before));
    EXPECT_TRUE(WaitFor([&] { return ::GetActiveWindow() == form->Handle(); }));
  }
  EXPECT_EQ(sounds, std::vector<std::wstring>{L"ENC_001"});  // the system's command plays nothing
  EXPECT_EQ(shows, 1);  // restoring is not a new first showing
  EXPECT_EQ(QuitMessagesSeen(), 0);
}

struct SystemClose {
  const char* name;
  bool toApplicationWindow;  // the taskbar button's Close (SC_CLOSE), else WM_CLOSE to the main window
  bool allow;
};

TEST_F(Application, ACloseThroughTheSystemAsksOnCloseQueryAndEndsTheApplicationOnlyIfAllowed) {
  const SystemClose cases[] = {
      {"WM_CLOSE, allowed", false, true},
      {"WM_CLOSE, refused", false, false},
      {"SC_CLOSE to the application window, allowed", true, true},
      {"SC_CLOSE to the application window, refused", true, false},
  };
  ShowAndWait();
  for (const SystemClose& c : cases) {
    SCOPED_TRACE(c.name);
    closeQueries = 0;
    ResetQuitMessages();
    allowClose = c.allow;
    if (c.toApplicationWindow) ::PostMessageW(ui::Application->Handle(), WM_SYSCOMMAND, SC_CLOSE, 0);
    else ::PostMessageW(form->Handle(), WM_CLOSE, 0, 0);
    EXPECT_TRUE(WaitFor([&] { return closeQueries > 0; }));
    PumpUntilIdle();
    EXPECT_EQ(closeQueries, 1);
    EXPECT_EQ(QuitMessagesSeen(), c.allow ? 1 : 0);
    // Either way the window stays until the teardown.
    EXPECT_TRUE(::IsWindowVisible(form->Handle()));
  }
}

TEST_F(Application, TerminateOnlyPostsTheQuitMessage) {
  bool destroyed = false;
  form->OnDestroy = [&](ui::TComponent&) { destroyed = true; };
  ShowAndWait();
  ui::Application->Terminate();
  EXPECT_FALSE(ui::Application->Terminated());
  PumpUntilIdle();
  EXPECT_EQ(QuitMessagesSeen(), 1);
  EXPECT_EQ(closeQueries, 0);
  EXPECT_FALSE(destroyed);
  EXPECT_TRUE(::IsWindowVisible(form->Handle()));
  // Freed here, while the handler's flag still exists (the teardown would run it after the test).
  ui::TComponent::Free(form);
  form = nullptr;
  EXPECT_TRUE(destroyed);
}

std::vector<HWND> ThreadWindows() {
  std::vector<HWND> out;
  ::EnumThreadWindows(
      ::GetCurrentThreadId(),
      [](HWND w, LPARAM lp) -> BOOL {
        reinterpret_cast<std::vector<HWND>*>(lp)->push_back(w);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&out));
  return out;
}

TEST_F(Application, TheEndOfTheSessionAsksOnCloseQueryOnceAndThenEndsTheLoop) {
  ShowAndWait();
  for (bool allow : {true, false}) {
    SCOPED_TRACE(allow ? "allowed" : "refused");
    closeQueries = 0;
    allowClose = allow;
    // The system asks every top-level window, visible or not.
    bool everyoneAgrees = true;
    for (HWND w : ThreadWindows()) {
      if (!::SendMessageW(w, WM_QUERYENDSESSION, 0, 0)) everyoneAgrees = false;
    }
    EXPECT_EQ(closeQueries, 1);
    EXPECT_EQ(everyoneAgrees, allow);
  }
  // The session did not end after all: nothing happens.
  ResetQuitMessages();
  for (HWND w : ThreadWindows()) ::SendMessageW(w, WM_ENDSESSION, FALSE, 0);
  PumpUntilIdle();
  EXPECT_EQ(QuitMessagesSeen(), 0);
  // It ends: the loop is told to stop.
  for (HWND w : ThreadWindows()) ::SendMessageW(w, WM_ENDSESSION, TRUE, 0);
  PumpUntilIdle();
  EXPECT_EQ(QuitMessagesSeen(), 1);
  EXPECT_EQ(closeQueries, 1);
}

// A component that writes its destruction into a log.
template <class Base>
class Logged : public Base {
 public:
  Logged(ui::TComponent* owner, std::wstring name, std::vector<std::wstring>* log, HWND* formWindow)
      : Base(owner, std::move(name)), log_(log), formWindow_(formWindow) {}

 protected:
  void BeforeDestruction() override {
    std::wstring entry = this->Name();
    if (::IsWindow(*formWindow_)) entry += L" (form window still there)";
    log_->push_back(entry);
    Base::BeforeDestruction();
  }

 private:
  std::vector<std::wstring>* log_;
  HWND* formWindow_;
};

TEST_F(Application, FreeingTheMainWindowHidesItThenRunsOnDestroyWithEveryValueThenFreesTheControls) {
  std::vector<std::wstring> log;
  HWND formWindow = form->Handle();
  // One control inside the panel, one on the form itself, one component without a window.
  auto& inPanel = ui::TComponent::Create<Logged<ui::TWinControl>>(*form, L"InPanel", &log, &formWindow);
  inPanel.SetParent(form->Panel12);
  auto& onForm = ui::TComponent::Create<Logged<ui::TWinControl>>(*form, L"OnForm", &log, &formWindow);
  onForm.SetParent(form);
  ui::TComponent::Create<Logged<ui::TComponent>>(*form, L"NonVisual", &log, &formWindow);

  ShowAndWait();
  form->edFolder->SetText(L"C:\\start");
  form->edFile->SetText(L"C:\\file.txt");
  form->cbOverWrite->SetChecked(false);
  HWND folderWindow = form->edFolder->Handle();
  form->OnDestroy = [&](ui::TComponent&) {
    std::wstring entry = L"OnDestroy";
    if (::IsWindowVisible(form->Handle())) entry += L" (visible)";
    if (!::IsWindow(folderWindow)) entry += L" (edFolder gone)";
    entry += L" " + form->edFolder->Text() + L"|" + form->edFile->Text() + L"|" +
             (form->cbOverWrite->Checked() ? L"checked" : L"unchecked");
    log.push_back(entry);
  };
  ui::TComponent::Free(form);
  form = nullptr;

  // The control placed on the form was inserted after the panel, so it goes first.
  const std::vector<std::wstring> expected = {L"OnDestroy C:\\start|C:\\file.txt|unchecked", L"OnForm", L"InPanel",
                                              L"NonVisual"};
  EXPECT_EQ(log, expected);
  EXPECT_FALSE(::IsWindow(formWindow));
  EXPECT_EQ(ui::Application->MainForm(), nullptr);
}

// Notes, as it is freed, whether its owner is still a whole form: a component torn down after
// the owner's form part is gone (its title strip, say) would reach into freed parts.
class TOwnerProbe : public ui::TComponent {
 public:
  using ui::TComponent::TComponent;
  static inline int freed = 0;
  static inline bool ownerWasForm = false;

 protected:
  void BeforeDestruction() override {
    ++freed;
    ownerWasForm = dynamic_cast<ui::TForm*>(Owner()) != nullptr;
    ui::TComponent::BeforeDestruction();
  }
};

// The main window whose building fails after its whole layout exists.
class TFailingMain : public TfrmFanletMain {
 public:
  static inline TFailingMain** variable = nullptr;
  static inline bool variableWasSet = false;
  explicit TFailingMain(ui::TComponent* owner) : TfrmFanletMain(owner) {
    variableWasSet = variable && *variable == this;
    ui::TComponent::Create<TOwnerProbe>(*this);
    throw ui::EInvalidOperation(L"Layout cannot be loaded");
  }
};

TEST_F(Application, AFormWhoseBuildingFailsLeavesNothingBehindAndItsVariableNull) {
  ui::TComponent::Free(form);
  form = nullptr;
  const size_t windowsBefore = ThreadWindows().size();
  const size_t componentsBefore = ui::Application->Components().size();

  TFailingMain* failing = nullptr;
  TFailingMain::variable = &failing;
  EXPECT_THROW(ui::Application->CreateForm(failing), ui::EInvalidOperation);
  EXPECT_TRUE(TFailingMain::variableWasSet);  // it referred to the form while the form was being built
  EXPECT_EQ(failing, nullptr);
  EXPECT_EQ(ui::Application->MainForm(), nullptr);
  EXPECT_EQ(ui::Application->Components().size(), componentsBefore);
  EXPECT_EQ(ThreadWindows().size(), windowsBefore);
  // Its components, the title strip among them, were freed while it was still a form.
  EXPECT_EQ(TOwnerProbe::freed, 1);
  EXPECT_TRUE(TOwnerProbe::ownerWasForm);
}

// The loop itself: these come last, because once the loop has taken its quit message the
// application stays terminated, as it does in the program.

TEST_F(Application, AMinimisedStartShowsOnlyTheTaskbarButtonUntilTheUserRestoresTheApplication) {
  HWND app = ui::Application->Handle();
  bool iconicAtStart = false, formHiddenAtStart = false;
  int showsBeforeRestore = -1, showsAfterRestore = -1;
  bool centred = false, focused = false;
  LoopScript script({
      [&] {
        if (!::IsIconic(app)) return false;
        iconicAtStart = true;
        formHiddenAtStart = !::IsWindowVisible(form->Handle());
        showsBeforeRestore = shows;
        // What the taskbar button does when clicked.
        ::PostMessageW(app, WM_SYSCOMMAND, SC_RESTORE, 0);
        return true;
      },
      [&] {
        if (!::IsWindowVisible(form->Handle()) || ::GetFocus() != form->cbOverWrite->Handle()) return false;
        showsAfterRestore = shows;
        centred = Centred(form->Handle());
        focused = true;
        ui::Application->Terminate();
        return true;
      },
  });
  ui::Application->Run(SW_SHOWMINNOACTIVE);

  ASSERT_TRUE(script.Finished()) << "steps done: " << script.StepsDone();
  EXPECT_TRUE(iconicAtStart);
  EXPECT_TRUE(formHiddenAtStart);
  EXPECT_EQ(showsBeforeRestore, 0);
  EXPECT_EQ(showsAfterRestore, 1);
  EXPECT_FALSE(shownBeforeOnShow);
  EXPECT_FALSE(::IsIconic(app));
  EXPECT_TRUE(centred);
  EXPECT_TRUE(focused);
}

TEST_F(Application, ANormalStartShowsTheMainWindowCentredAndCloseEndsTheLoopWithoutTearingDown) {
  bool hiddenAtDestroy = false, destroyed = false;
  std::wstring folderAtDestroy;
  bool overwriteAtDestroy = true;
  form->OnDestroy = [&](ui::TComponent&) {
    destroyed = true;
    hiddenAtDestroy = !::IsWindowVisible(form->Handle());
    folderAtDestroy = form->edFolder->Text();
    overwriteAtDestroy = form->cbOverWrite->Checked();
  };
  std::vector<std::wstring> sounds;
  RecordSounds([&](const std::wstring& s) { sounds.push_back(s); });

  int showsWhenVisible = -1;
  bool centred = false;
  LoopScript script({
      [&] {
        if (!::IsWindowVisible(form->Handle()) || ::GetFocus() != form->cbOverWrite->Handle()) return false;
        showsWhenVisible = shows;
        centred = Centred(form->Handle());
        form->edFolder->SetText(L"C:\\on screen");
        form->cbOverWrite->SetChecked(false);
        SendClick(form->BtnClose->Handle(), {30, 12});
        return true;
      },
  });
  ui::Application->Run(SW_SHOWNORMAL);

  ASSERT_TRUE(script.Finished());
  EXPECT_EQ(showsWhenVisible, 1);
  EXPECT_FALSE(shownBeforeOnShow);
  EXPECT_TRUE(centred);
  EXPECT_EQ(sounds, std::vector<std::wstring>{L"ENC_001"});
  EXPECT_EQ(closeQueries, 0);  // Close does not ask; it ends the loop
  // The loop has ended, but nothing has been closed yet.
  EXPECT_FALSE(destroyed);
  EXPECT_TRUE(::IsWindowVisible(form->Handle()));

  EXPECT_EQ(ui::Application->Finish(), 0);
  form = nullptr;  // freed by the teardown
  EXPECT_TRUE(destroyed);
  EXPECT_TRUE(hiddenAtDestroy);
  EXPECT_EQ(folderAtDestroy, L"C:\\on screen");
  EXPECT_FALSE(overwriteAtDestroy);
  EXPECT_EQ(ui::Application->MainForm(), nullptr);
  ui::Application->Initialize();  // the teardown released COM; later tests need it
}

}  // namespace
