// The flat hint window: installation by the hint components, the delays (on a clock the test
// drives, and once in real time), the size of wrapped hints, placement by the quarter of the
// screen, strip, arrow and text, and the settings of the main window's hint component.
#include <gtest/gtest.h>

#include <optional>

#include "app/FanletMain.h"
#include "core/HintGeometry.h"
#include "look/Palette.h"
#include "look/TFlatHintWindow.h"
#include "TestSupport.h"
#include "ui/TApplication.h"
#include "ui/TScreen.h"

using namespace testing_support;
using namespace std::chrono_literals;

namespace {

const wchar_t kOverwriteHint[] =
    L"If Selected, all exsisting file in distenation directory will be overwriten.\r\n"
    L"Cousion: This operation cannot be undon!";

look::TFlatHintWindow* Window() { return dynamic_cast<look::TFlatHintWindow*>(ui::Application->HintWindow()); }
bool Showing() { return Window() && Window()->HintShowing(); }
std::wstring Shown() { return Showing() ? Window()->HintText() : L""; }

// The colour in the middle of the arrow strip of the window as shown.
COLORREF StripColour(const Pixels& px) {
  const auto strip = core::LayoutHint({px.Width(), px.Height()}, Window()->Quarter()).strip;
  return px.At((strip.left + strip.right) / 2, px.Height() / 2);
}

class FlatHints : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::Application->CreateForm(form);
    ASSERT_EQ(ui::Application->MainForm(), form);
    form->Show();
    ASSERT_TRUE(WaitFor([&] { return ui::Screen->ActiveForm() == form; }));
    clock = new ManualClock;
    ui::Application->SetHintTimer(std::unique_ptr<ui::TimerSource>(clock));
    Park();
  }
  void TearDown() override {
    ui::Application->SetHintTimer(nullptr);
    ui::TComponent::Free(second);
    ui::TComponent::Free(form);
    PumpUntilIdle();
  }
  // The pointer on the main window's background, where no control has a hint.
  void Park() {
    MoveMouseTo(form->Handle(), {320, 60});
    MoveMouseTo(form->Handle(), {321, 61});
  }
  TfrmFanletMain* form = nullptr;
  ui::TForm* second = nullptr;
  ManualClock* clock = nullptr;
};

TEST_F(FlatHints, EachHintComponentInstallsTheFlatWindowAndTheDelays) {
  EXPECT_NE(Window(), nullptr);
  EXPECT_EQ(ui::Application->HintPause(), 500);
  EXPECT_EQ(ui::Application->HintShortPause(), 25);
  EXPECT_EQ(ui::Application->HintHidePause(), 5000);
  EXPECT_TRUE(ui::Application->ShowHint());

  MoveOnto(*form->BtnRun);
  clock->Advance(500);
  ASSERT_TRUE(Showing());
  // A pop-up without border, on top, that did not take the activation.
  const HWND old = Window()->Handle();
  const LONG_PTR style = ::GetWindowLongPtrW(old, GWL_STYLE), ex = ::GetWindowLongPtrW(old, GWL_EXSTYLE);
  EXPECT_TRUE(style & WS_POPUP);
  EXPECT_FALSE(style & (WS_BORDER | WS_DLGFRAME | WS_THICKFRAME));
  EXPECT_FALSE(ex & (WS_EX_CLIENTEDGE | WS_EX_WINDOWEDGE | WS_EX_DLGMODALFRAME));
  EXPECT_TRUE(ex & WS_EX_TOPMOST);
  EXPECT_EQ(ui::Screen->ActiveForm(), form);
  EXPECT_EQ(::GetFocus(), form->cbOverWrite->Handle());
  // Another window's hint component: hints off and on again, so the next one comes in a new window.
  ui::Application->SetHintPause(1);
  auto& other = ui::TComponent::Create<look::TFlatHint>(*ui::Application, L"other");
  EXPECT_FALSE(::IsWindow(old));
  EXPECT_NE(Window(), nullptr);
  EXPECT_EQ(ui::Application->HintPause(), 500);
  ui::TComponent::Free(&other);
}

TEST_F(FlatHints, DelaysOnTheTestsClock) {
  MoveOnto(*form->BtnRun);
  clock->Advance(499);
  EXPECT_FALSE(Showing());
  clock->Advance(1);
  EXPECT_EQ(Shown(), L"Click to running the procedure");
  clock->Advance(4999);
  EXPECT_TRUE(Showing());
  clock->Advance(1);
  EXPECT_FALSE(Showing()) << "a shown hint hides after 5 s";
  clock->Advance(20000);
  EXPECT_FALSE(Showing()) << "and does not come back while the pointer stays";

  // Straight on to another control (no hint showing): 500 ms again.
  MoveOnto(*form->BtnAbout);
  clock->Advance(499);
  EXPECT_FALSE(Showing());
  clock->Advance(1);
  EXPECT_EQ(Shown(), L"About the QENFanlet");

  // On to another control while a hint shows: the old one goes at once, the new one after 25 ms.
  MoveOnto(*form->BtnClose);
  EXPECT_FALSE(Showing());
  clock->Advance(24);
  EXPECT_FALSE(Showing());
  clock->Advance(1);
  EXPECT_EQ(Shown(), L"Exit the application");

  // Off every control with a hint: gone at once; the next hint waits the full 500 ms.
  Park();
  EXPECT_FALSE(Showing());
  MoveOnto(*form->BtnRun);
  clock->Advance(25);
  EXPECT_FALSE(Showing());
  clock->Advance(475);
  EXPECT_EQ(Shown(), L"Click to running the procedure");

  // A key press hides it, and it stays hidden while the pointer stays.
  PressKey(VK_SHIFT);
  EXPECT_FALSE(Showing());
  clock->Advance(10000);
  EXPECT_FALSE(Showing());
}

TEST_F(FlatHints, TheWindowsOwnTextIsTheHintItShows) {
  // What a screen reader reads is the window's text: it must follow each new hint.
  MoveOnto(*form->BtnRun);
  clock->Advance(500);
  ASSERT_EQ(Shown(), L"Click to running the procedure");
  EXPECT_EQ(TextOf(Window()->Handle()), L"Click to running the procedure");
  MoveOnto(*form->BtnAbout);
  clock->Advance(25);
  ASSERT_EQ(Shown(), L"About the QENFanlet");
  EXPECT_EQ(TextOf(Window()->Handle()), L"About the QENFanlet");
  Park();
  MoveOnto(*form->cbOverWrite);
  clock->Advance(500);
  ASSERT_TRUE(Showing());
  EXPECT_EQ(TextOf(Window()->Handle()), kOverwriteHint);
}

TEST_F(FlatHints, OverwriteHintIsWrappedAt178PixelsWithEachOfItsLinesStartingANewLine) {
  MoveOnto(*form->cbOverWrite);
  clock->Advance(500);
  ASSERT_EQ(Shown(), kOverwriteHint);
  const auto& lines = Window()->Lines();
  ASSERT_GE(lines.size(), 3u);
  // The second line of the text starts a line of its own, after the end of the first.
  auto second = std::find_if(lines.begin(), lines.end(), [](const std::wstring& l) { return l.starts_with(L"Cousion:"); });
  ASSERT_NE(second, lines.end());
  EXPECT_TRUE((second - 1)->ends_with(L"overwriten."));

  // Wrapped at word breaks within 178 pixels in the hint font, each line as full as it can be:
  // the next line's first word would not have fitted.
  ui::UniqueMemDc dc(::CreateCompatibleDC(nullptr));
  ui::ScopedSelect font(dc.get(), Window()->GetFont().Handle());
  auto width = [&](const std::wstring& s) {
    SIZE sz{};
    ::GetTextExtentPoint32W(dc.get(), s.c_str(), static_cast<int>(s.size()), &sz);
    return static_cast<int>(sz.cx);
  };
  int widest = 0;
  std::wstring words;
  for (size_t i = 0; i < lines.size(); ++i) {
    SCOPED_TRACE(::testing::Message() << "line " << i);
    EXPECT_LE(width(lines[i]), 178);
    EXPECT_FALSE(lines[i].starts_with(L" ") || lines[i].ends_with(L" "));
    widest = std::max(widest, width(lines[i]));
    const bool paragraphEnds = i + 1 == lines.size() || lines[i + 1].starts_with(L"Cousion:");
    if (!paragraphEnds) {
      const std::wstring next = lines[i + 1].substr(0, lines[i + 1].find(L' '));
      EXPECT_GT(width(lines[i] + L" " + next), 178);
    }
    words += (i ? (lines[i].starts_with(L"Cousion:") ? L"\r\n" : L" ") : L"") + lines[i];
  }
  EXPECT_EQ(words, kOverwriteHint);

  // The window is 22 pixels wider and 6 higher than the wrapped text.
  TEXTMETRICW tm{};
  ::GetTextMetricsW(dc.get(), &tm);
  RECT r;
  ::GetWindowRect(Window()->Handle(), &r);
  EXPECT_EQ(r.right - r.left, widest + 22);
  EXPECT_EQ(r.bottom - r.top, static_cast<LONG>(lines.size()) * tm.tmHeight + 6);

  // The label beside the box shows the same hint; moving there while it shows takes 25 ms.
  MoveOnto(*form->Label3);
  EXPECT_FALSE(Showing());
  clock->Advance(25);
  EXPECT_EQ(Shown(), kOverwriteHint);
}

TEST_F(FlatHints, OnAWindowAtTwiceTheScaleTheHintIsDrawnAtTwiceTheScale) {
  form->ScaleTo(192);
  PumpUntilIdle();
  MoveOnto(*form->cbOverWrite);
  clock->Advance(500);
  ASSERT_EQ(Shown(), kOverwriteHint);
  EXPECT_EQ(Window()->Dpi(), 192);
  LOGFONTW lf{};
  ::GetObjectW(Window()->GetFont().Handle(), sizeof(lf), &lf);
  EXPECT_EQ(lf.lfHeight, -22);

  // Wrapped within 178 pixels scaled (356), in a window 44 wider (frames 2, strip 28, insets 6)
  // and 12 higher (frames 2, insets 2, 4 more) than the text.
  ui::UniqueMemDc dc(::CreateCompatibleDC(nullptr));
  ui::ScopedSelect font(dc.get(), Window()->GetFont().Handle());
  int widest = 0;
  for (const auto& line : Window()->Lines()) {
    SIZE sz{};
    ::GetTextExtentPoint32W(dc.get(), line.c_str(), static_cast<int>(line.size()), &sz);
    EXPECT_LE(sz.cx, 356);
    widest = std::max<int>(widest, sz.cx);
  }
  TEXTMETRICW tm{};
  ::GetTextMetricsW(dc.get(), &tm);
  const Pixels px = Pixels::OfControl(Window()->Handle());
  EXPECT_EQ(px.Width(), widest + 44);
  EXPECT_EQ(px.Height(), static_cast<int>(Window()->Lines().size()) * tm.tmHeight + 12);

  // The frame is two pixels thick and the strip 28 wide, along a row the arrow does not cross.
  const auto stripPixels = [&](int y) {
    int n = 0;
    for (int x = 0; x < px.Width(); ++x) n += px.At(x, y) == kStrip;
    return n;
  };
  EXPECT_EQ(std::max(stripPixels(2), stripPixels(px.Height() - 3)), 28);
  for (int y : {0, 1, px.Height() - 2, px.Height() - 1}) EXPECT_COLOR(px, px.Width() / 2, y, kBlack);
  EXPECT_NE(Hex(px.At(px.Width() / 2, 2)), Hex(kBlack));
}

TEST_F(FlatHints, PlacedBesideThePointerTowardTheMiddleOfTheScreenWithStripAndArrowTowardIt) {
  const struct {
    const char* name;
    int formLeft, formTop;
    core::ScreenQuarter quarter;
  } cases[] = {
      {"top-left", 20, 20, core::ScreenQuarter::TopLeft},
      {"top-right", 620, 20, core::ScreenQuarter::TopRight},
      {"bottom-left", 20, 480, core::ScreenQuarter::BottomLeft},
      {"bottom-right", 620, 480, core::ScreenQuarter::BottomRight},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    form->SetBounds(c.formLeft, c.formTop, 362, 203);
    Park();
    MoveOnto(*form->BtnRun);
    clock->Advance(500);
    ASSERT_TRUE(Showing());
    POINT p;
    ::GetCursorPos(&p);
    RECT r;
    ::GetWindowRect(Window()->Handle(), &r);
    const int w = r.right - r.left, h = r.bottom - r.top;
    switch (c.quarter) {
      case core::ScreenQuarter::TopLeft:
        EXPECT_EQ(r.left, p.x + 12);
        EXPECT_EQ(r.top, p.y + 12);
        break;
      case core::ScreenQuarter::TopRight:
        EXPECT_EQ(r.right, p.x - 5);
        EXPECT_EQ(r.top, p.y + 5);
        break;
      case core::ScreenQuarter::BottomLeft:
        EXPECT_EQ(r.left, p.x + 5);
        EXPECT_EQ(r.bottom, p.y - 5);
        break;
      case core::ScreenQuarter::BottomRight:
        EXPECT_EQ(r.right, p.x - 5);
        EXPECT_EQ(r.bottom, p.y - 5);
        break;
    }
    EXPECT_EQ(Window()->Quarter(), c.quarter);

    const Pixels px = Pixels::OfControl(Window()->Handle());
    const bool pointerLeft = p.x < r.left, pointerAbove = p.y < r.top;
    // The frame.
    for (POINT o : {POINT{0, h / 2}, POINT{w - 1, h / 2}, POINT{w / 2, 0}, POINT{w / 2, h - 1}})
      EXPECT_COLOR(px, o.x, o.y, kBlack);
    // The strip down the side toward the pointer, the text area's background on the other side.
    const int stripX = pointerLeft ? 7 : w - 8;
    EXPECT_COLOR(px, stripX, h / 2, kStrip);
    EXPECT_COLOR(px, pointerLeft ? 14 : w - 15, h / 2, kStrip);
    EXPECT_COLOR(px, pointerLeft ? 15 : w - 16, h - 2, kWhite);
    EXPECT_COLOR(px, pointerLeft ? w - 2 : 1, h - 2, kWhite);
    // The arrow: its tip in the strip's corner toward the pointer, the opposite corner bare.
    const auto layout = core::LayoutHint({w, h}, c.quarter);
    EXPECT_LE(std::abs(layout.tip.x - (pointerLeft ? 1 : w - 2)), 3);
    EXPECT_LE(std::abs(layout.tip.y - (pointerAbove ? 1 : h - 2)), 3);
    EXPECT_COLOR(px, layout.tip.x, layout.tip.y, kBlack);
    EXPECT_COLOR(px, layout.tail.x, layout.tail.y, kBlack);
    EXPECT_COLOR(px, (layout.tip.x + layout.tail.x) / 2, (layout.tip.y + layout.tail.y) / 2, kBlack);
    EXPECT_COLOR(px, layout.tip.x, pointerAbove ? h - 4 : 3, kStrip);
    // The text: inset 3 pixels into the text area, on the white background.
    int inkLeft = INT_MAX, inkTop = INT_MAX;
    for (int y = 1; y < h - 1; ++y)
      for (int x = layout.textArea.left; x < layout.textArea.right; ++x)
        if (px.At(x, y) == kBlack) inkLeft = std::min(inkLeft, x), inkTop = std::min(inkTop, y);
    EXPECT_GE(inkLeft, layout.textArea.left + 3);
    EXPECT_LE(inkLeft, layout.textArea.left + 4);
    EXPECT_GE(inkTop, 2);
  }
}

TEST_F(FlatHints, SettingsOfTheMainWindowsHintComponentServeEveryWindowAndOutliveTheOthers) {
  form->FlatHint1->ColorArrowBackground = RGB(0, 200, 0);
  form->FlatHint1->MaxHintWidth = 120;

  // A second window with a hint component of its own, set differently.
  second = &ui::TComponent::Create<ui::TForm>(*ui::Application, L"second");
  second->SetBounds(100, 100, 200, 100);
  second->SetColor(look::clFanletWindow);
  auto& hint = ui::TComponent::Create<look::TFlatHint>(*second, L"FlatHint1");
  hint.ColorArrowBackground = RGB(0, 0, 200);
  hint.MaxHintWidth = 400;
  auto& button = ui::TComponent::Create<look::TFlatButton>(*second, L"button");
  button.SetParent(second);
  button.SetBounds(20, 20, 65, 25);
  button.SetHint(L"A hint long enough to be wrapped at ninety-eight pixels");
  button.SetShowHint(true);
  second->Show();
  ASSERT_TRUE(WaitFor([&] { return ui::Screen->ActiveForm() == second; }));

  MoveOnto(button);
  clock->Advance(500);
  ASSERT_TRUE(Showing());
  {
    const Pixels px = Pixels::OfControl(Window()->Handle());
    EXPECT_EQ(Hex(StripColour(px)), Hex(RGB(0, 200, 0)));
    EXPECT_LE(px.Width(), 120);
    EXPECT_GE(Window()->Lines().size(), 3u);
  }

  ui::TComponent::Free(second);
  second = nullptr;
  form->Show();
  ASSERT_TRUE(WaitFor([&] { return ui::Screen->ActiveForm() == form; }));
  Park();
  MoveOnto(*form->BtnRun);
  clock->Advance(500);
  ASSERT_EQ(Shown(), L"Click to running the procedure");
  EXPECT_EQ(Hex(StripColour(Pixels::OfControl(Window()->Handle()))), Hex(RGB(0, 200, 0)));
}

TEST_F(FlatHints, RealTimeDelaysWithinGenerousBounds) {
  ui::Application->SetHintTimer(nullptr);
  const auto start = std::chrono::steady_clock::now();
  MoveOnto(*form->BtnClose);
  ASSERT_TRUE(WaitFor(Showing, 5s));
  const auto shown = std::chrono::steady_clock::now();
  EXPECT_GE(shown - start, 450ms);
  EXPECT_LT(shown - start, 3000ms);
  ASSERT_TRUE(WaitFor([] { return !Showing(); }, 15s));
  const auto hidden = std::chrono::steady_clock::now();
  EXPECT_GE(hidden - shown, 4500ms);
  EXPECT_LT(hidden - shown, 8000ms);
}

}  // namespace
