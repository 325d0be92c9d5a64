// The borderless frame: outline, title strip, activation colours, dragging, system buttons.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "app/FanletAbout.h"
#include "app/FanletMain.h"
#include "look/Palette.h"
#include "look/TFlatTitlebar.h"
#include "ui/EInvalidOperation.h"
#include "ui/Scoped.h"
#include "ui/TApplication.h"

using namespace testing_support;
using look::TFlatButton;
using look::TFlatTitlebar;

// Found by the test macros through the argument type, so in RECT's own (global) namespace.
static bool operator==(const RECT& a, const RECT& b) { return ::EqualRect(&a, &b); }
// Used for the message of a failed comparison: without it the test macros would print a rectangle
// as raw bytes, which says little about where a window went.
static std::ostream& operator<<(std::ostream& os, const RECT& r) {
  return os << "(" << r.left << "," << r.top << ")-(" << r.right << "," << r.bottom << ")";
}

namespace {

// The area is half open like any RECT: right and bottom are not counted, so {1, 1, 16, 16} covers
// 15 by 15 pixels. An empty area gives 0. Only exact matches count, so the smoothed edges of
// letters belong to neither text colour.
int Count(const Pixels& p, COLORREF c, RECT area) {
  int n = 0;
  for (int y = area.top; y < area.bottom; ++y)
    for (int x = area.left; x < area.right; ++x) n += p.At(x, y) == c;
  return n;
}
int Count(const Pixels& p, COLORREF c) { return Count(p, c, {0, 0, p.Width(), p.Height()}); }

// The number of pixels where two pictures of the same size differ.
int Differences(const Pixels& a, const Pixels& b) {
  // The -1 fails both kinds of check made on the result: it is not 0 where the pictures should be
  // equal, and not above 0 where they should differ.
  if (a.Width() != b.Width() || a.Height() != b.Height()) return -1;
  int n = 0;
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x) n += a.At(x, y) != b.At(x, y);
  return n;
}

// Each wide character is cut down to one char, which is right for ASCII only. It is used for
// component names in trace messages.
std::string Narrow(const std::wstring& s) { return std::string(s.begin(), s.end()); }

// Real input: the pointer to an exact screen point, buttons down and up.
void PointerTo(POINT screen) {
  INPUT in{};
  in.type = INPUT_MOUSE;
  // Rounding down would miss by a pixel. On a screen 1920 wide, x = 100 gives 6553600 / 1920 =
  // 3413, and 3413 * 1920 >> 16 is 99. Rounded up it is 3414, which maps back to 100.
  const int cx = ::GetSystemMetrics(SM_CXSCREEN), cy = ::GetSystemMetrics(SM_CYSCREEN);
  // The system maps 0..65535 onto the screen by (v * size) >> 16: round up to land exactly.
  in.mi.dx = (screen.x * 65536 + cx - 1) / cx;
  in.mi.dy = (screen.y * 65536 + cy - 1) / cy;
  in.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
  ::SendInput(1, &in, sizeof(in));
  // SendInput only queues the event. The window handles it when this thread pumps its messages, so
  // callers can check the effect as soon as the call returns.
  PumpUntilIdle();
}
// The event carries no position: the button goes down or up wherever the pointer stands, so
// PointerTo has to come first.
void Button(DWORD flag) {
  INPUT in{};
  in.type = INPUT_MOUSE;
  in.mi.dwFlags = flag;
  ::SendInput(1, &in, sizeof(in));
  PumpUntilIdle();
}
// The answer holds for the window's position at the time of the call. The drag tests take it once,
// before the window moves, and count all further pointer steps from it.
POINT ScreenPoint(HWND wnd, POINT client) {
  ::ClientToScreen(wnd, &client);
  return client;
}
POINT Cursor() {
  POINT p;
  ::GetCursorPos(&p);
  return p;
}
RECT WindowRect(HWND wnd) {
  RECT r;
  ::GetWindowRect(wnd, &r);
  return r;
}
RECT Offset(RECT r, int dx, int dy) {
  ::OffsetRect(&r, dx, dy);
  return r;
}

// A window's paint handler drawn over a pattern in which no pixel is black, so that every
// pixel it touches shows: the ring must turn black and nothing else change.
void ExpectOutlineOnly(ui::TForm& form, const std::function<void(ui::TComponent&)>& handler) {
  const int w = form.Width(), h = form.Height();
  // Each channel runs from 1 to 250, so no pixel can be black or white by itself. Red follows x
  // and green follows y, so neighbouring pixels differ.
  auto pattern = [](int x, int y) -> COLORREF { return RGB(1 + x % 250, 1 + y % 250, 1 + (x * 7 + y * 3) % 250); };
  std::vector<DWORD> bits(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const COLORREF c = pattern(x, y);
      // A 32-bit bitmap keeps blue in the lowest byte while a COLORREF keeps red there, hence the
      // rebuilding. The pattern at (2, 0) is red 3, green 1, blue 15: 0x0F0103 as a COLORREF,
      // 0x03010F in the bitmap.
      bits[static_cast<size_t>(y) * w + x] = (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
    }
  // The form's own handler is put aside while the picture is taken. The replacement lays the
  // pattern first and then calls the handler under test, so that whatever the handler draws lies
  // on top.
  const ui::TNotifyEvent saved = form.OnPaint;
  form.OnPaint = [&](ui::TComponent& sender) {
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = w;
    // A negative height makes the bitmap top-down, so its first row is the window's top row and
    // matches the index y * w + x used to fill it.
    bi.bmiHeader.biHeight = -h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    ::SetDIBitsToDevice(form.Canvas(), 0, 0, w, h, 0, 0, 0, h, bits.data(), &bi, DIB_RGB_COLORS);
    handler(sender);
  };
  const Pixels p = Pixels::OfControl(form.Handle());
  // Restored before the first assertion. A failed ASSERT returns at once, and the form would keep
  // a handler that refers to locals of this function.
  form.OnPaint = saved;
  ASSERT_EQ(p.Width(), w);
  ASSERT_EQ(p.Height(), h);
  // Labels and pictures are painted by the window after its handler: their places are theirs.
  std::vector<RECT> graphic;
  // Only visible controls without a window of their own are left out. The area of a windowed child
  // is still compared with the pattern.
  for (ui::TControl* c : form.Controls())
    if (!c->IsWindowed() && c->Visible()) graphic.push_back(c->BoundsRect());
  int ringWrong = 0, insideTouched = 0, compared = 0;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const bool ring = x == 0 || x == w - 1 || y == 0 || y == h - 1;
      const bool underGraphic = std::any_of(graphic.begin(), graphic.end(), [&](const RECT& r) {
        return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
      });
      // The ring is checked even where a label or picture reaches it. Only inside pixels are
      // excused, and those are not counted as compared either.
      if (ring) ringWrong += p.At(x, y) != kBlack;
      else if (!underGraphic) insideTouched += p.At(x, y) != pattern(x, y), ++compared;
    }
  }
  // Guards against a hollow pass: if graphic controls covered most of the form, nothing touched
  // would prove little. For 362 by 203 more than 360 * 201 / 2 = 36180 pixels must have been
  // compared.
  EXPECT_GT(compared, (w - 2) * (h - 2) / 2);
  EXPECT_EQ(ringWrong, 0);
  EXPECT_EQ(insideTouched, 0);
}

// The caption colour on the screen, left of the system buttons: one of the two text colours,
// never both; CLR_INVALID otherwise. Read from the screen, so a missing repaint shows.
COLORREF CaptionColourOf(TFlatTitlebar& strip) {
  PumpUntilIdle();
  const Pixels p = Pixels::OfWindow(strip.Handle());
  // The system buttons have to stay outside, because their white glyphs would be counted as
  // caption and spoil a grey result. On the 362-pixel strip the area ends at x = 327.
  const RECT caption{0, 0, strip.Width() - 35, strip.Height()};
  const int white = Count(p, kWhite, caption), grey = Count(p, kInactive, caption);
  if (white > 0 && grey == 0) return kWhite;
  if (grey > 0 && white == 0) return kInactive;
  return CLR_INVALID;
}

// The colour of a system button's glyph in the same way.
COLORREF GlyphColourOf(TFlatButton& b) {
  PumpUntilIdle();
  const Pixels p = Pixels::OfWindow(b.Handle());
  // The one-pixel border of the 17-pixel button is left out: a hot or held button draws its edges
  // in these same colours, which would be taken for the glyph.
  const int white = Count(p, kWhite, {1, 1, 16, 16}), grey = Count(p, kInactive, {1, 1, 16, 16});
  if (white > 0 && grey == 0) return kWhite;
  if (grey > 0 && white == 0) return kInactive;
  return CLR_INVALID;
}

// Gives each test a fresh main window that is visible and active, so the tests can start from a
// white caption. The strip belongs to the form and goes with it, so only the form is freed.
class MainFrame : public ::testing::Test {
 protected:
  void SetUp() override {
    // The count of quit messages is shared between tests. It is cleared here so that
    // QuitMessagesSeen speaks of the current test alone.
    ResetQuitMessages();
    form = &ui::TComponent::Create<TfrmFanletMain>(*ui::Application);
    form->Show();
    // Activation arrives through messages, so it is waited for. If it fails, the test body is
    // skipped with the strip still null, but TearDown runs and frees the form.
    ASSERT_TRUE(WaitFor([&] { return ::IsWindowVisible(form->Handle()) && ::GetActiveWindow() == form->Handle(); }));
    strip = form->FlatTitlebar1;
  }
  void TearDown() override {
    // A test that stops in the middle of a drag leaves the mouse captured. The capture is given up
    // before the window that holds it is destroyed.
    if (::GetCapture()) ::ReleaseCapture();
    ui::TComponent::Free(form);
    // Messages left over from the destruction are handled here and not in the middle of the next
    // test.
    PumpUntilIdle();
  }
  COLORREF CaptionColour() { return CaptionColourOf(*strip); }
  TfrmFanletMain* form = nullptr;
  TFlatTitlebar* strip = nullptr;
};

// ---- Outline ----

TEST_F(MainFrame, OutlineLiesOnTheOutermostRingAndTheWindowIsDrawnOverTheBackground) {
  const Pixels p = Pixels::OfControl(form->Handle());
  ASSERT_EQ(p.Width(), 362);
  ASSERT_EQ(p.Height(), 203);
  // The window colour is expected everywhere inside the ring, and black in the top row, so this
  // picture has to hold the form's own painting without the strip and other controls over it.
  int wrong = 0;
  for (int y = 0; y < 203; ++y) {
    for (int x = 0; x < 362; ++x) {
      const bool ring = x == 0 || x == 361 || y == 0 || y == 202;
      const COLORREF want = ring ? kBlack : kWindow;
      // The counter goes up for a wrong pixel only, and the first five are named. A wrong
      // background would otherwise report tens of thousands of the 73486 pixels.
      if (p.At(x, y) != want && ++wrong <= 5) ADD_FAILURE() << "pixel (" << x << "," << y << ") is " << Hex(p.At(x, y));
    }
  }
  EXPECT_EQ(wrong, 0);
}

TEST_F(MainFrame, PaintHandlerChangesOnlyTheRing) {
  ExpectOutlineOnly(*form, [&](ui::TComponent& sender) { form->FormPaint(sender); });
}

TEST_F(MainFrame, OnTheScreenTheOutlineShowsBelowTheStripAndTheStripIsBlack) {
  ::UpdateWindow(form->Handle());
  PumpUntilIdle();
  const Pixels p = Pixels::OfWindow(form->Handle());
  ASSERT_EQ(p.Width(), 362);
  // Rows 0 to 18 are covered by the strip's own window, so the form's side lines can be seen from
  // row 19 on.
  for (int y = 19; y < 203; ++y) {
    EXPECT_EQ(p.At(0, y), kBlack) << y;
    EXPECT_EQ(p.At(361, y), kBlack) << y;
  }
  for (int x = 0; x < 362; ++x) EXPECT_EQ(p.At(x, 202), kBlack) << x;
  // The row and columns just inside are background where no control lies over them.
  EXPECT_EQ(p.At(1, 100), kWindow);
  EXPECT_EQ(p.At(360, 60), kWindow);
  EXPECT_EQ(p.At(300, 201), kWindow);
  // White letters smoothed onto black give only greys; the inactive colour would tint them.
  int tinted = 0;
  for (int y = 0; y < 19; ++y)
    for (int x = 0; x < 362; ++x) {
      const COLORREF c = p.At(x, y);
      // Any pixel with unequal channels counts, so this also needs grey smoothing: subpixel
      // smoothing would put coloured fringes on the letters and fail here.
      tinted += GetRValue(c) != GetGValue(c) || GetGValue(c) != GetBValue(c);
    }
  EXPECT_EQ(tinted, 0);
  // The area stops at x = 320, short of the system buttons, so the white found here is the
  // caption's and not a glyph's.
  EXPECT_GT(Count(p, kWhite, {0, 0, 320, 19}), 0);
  EXPECT_GT(Count(p, kBlack, {0, 0, 362, 19}), 362 * 19 * 3 / 4);
}

// ---- Activation ----

TEST_F(MainFrame, CaptionFollowsEachActivationStateAndIgnoresOthers) {
  ASSERT_EQ(CaptionColour(), kWhite);
  // The order of the steps matters. A value that is no activation state must leave the caption as
  // the step before set it, so such values are tried after an inactive step (3 and 7) and after an
  // active one (0xFFFF). With the minimised flag, WA_INACTIVE becomes 0x10000: not zero as a
  // whole, but its low word is.
  struct Step {
    WPARAM wp;
    COLORREF caption;
  } steps[] = {
      {WA_INACTIVE, kInactive},
      {3, kInactive},  // no activation state: nothing changes
      {WA_CLICKACTIVE, kWhite},
      {0xFFFF, kWhite},
      {MAKEWPARAM(WA_INACTIVE, 1), kInactive},  // the minimised flag is not looked at
      {MAKEWPARAM(7, 0), kInactive},
      {MAKEWPARAM(WA_ACTIVE, 1), kWhite},
      {WA_INACTIVE, kInactive},
      {WA_ACTIVE, kWhite},
  };
  for (const Step& s : steps) {
    ::SendMessageW(form->Handle(), WM_ACTIVATE, s.wp, 0);
    EXPECT_EQ(CaptionColour(), s.caption) << "wParam " << std::hex << s.wp;
    // The main window's system glyphs stay white whatever the caption does.
    EXPECT_EQ(GlyphColourOf(*form->SysMinBtn), kWhite) << "wParam " << s.wp;
    EXPECT_EQ(GlyphColourOf(*form->SysCloseBtn), kWhite) << "wParam " << s.wp;
  }
}

TEST_F(MainFrame, AnotherWindowTakesTheActivationAndAClickBringsItBackWithTheFocus) {
  // The focus is put on a known control first, so that its return after the click can be told from
  // the focus merely landing somewhere on the form.
  form->edFile->SetFocus();
  ASSERT_TRUE(WaitFor([&] { return ::GetFocus() == form->edFile->Handle(); }));
  ASSERT_EQ(CaptionColour(), kWhite);

  ui::TForm& other = ui::TComponent::Create<ui::TForm>(*ui::Application, L"frmOther");
  other.SetBounds(20, 20, 120, 80);
  other.Show();
  // An EXPECT and not an ASSERT: the second window has to be freed at the end of the test even
  // when a check fails.
  EXPECT_TRUE(WaitFor([&] { return ::GetActiveWindow() == other.Handle(); }));
  EXPECT_EQ(CaptionColour(), kInactive);
  EXPECT_EQ(GlyphColourOf(*form->SysMinBtn), kWhite);
  EXPECT_EQ(GlyphColourOf(*form->SysCloseBtn), kWhite);

  // A click on the window's bare background activates it again.
  ClickAt(form->Handle(), {320, 60});
  EXPECT_TRUE(WaitFor([&] { return ::GetActiveWindow() == form->Handle(); }));
  EXPECT_EQ(CaptionColour(), kWhite);
  EXPECT_TRUE(WaitFor([&] { return ::GetFocus() == form->edFile->Handle(); }))
      << "the focus returns to the control that had it";
  ui::TComponent::Free(&other);
}

TEST_F(MainFrame, ActivationRepaintsTheWindowWithoutErasing) {
  int erase = 0, paint = 0;
  // The observer counts into locals of this test, so it is removed at the end, before TearDown
  // sends the form further messages.
  const int id = form->AddMessageObserver([&](UINT msg, WPARAM, LPARAM) {
    erase += msg == WM_ERASEBKGND;
    paint += msg == WM_PAINT;
  });
  // The last case activates a window that is already active, since state 3 changed nothing after
  // WA_CLICKACTIVE. A repaint is expected all the same.
  struct Case {
    const char* what;
    std::function<void()> act;
    bool repaint;
  } cases[] = {
      {"FormDeactivate", [&] { form->FormDeactivate(*form); }, true},
      {"FormActivate", [&] { form->FormActivate(*form); }, true},
      {"WA_INACTIVE", [&] { ::SendMessageW(form->Handle(), WM_ACTIVATE, WA_INACTIVE, 0); }, true},
      {"WA_CLICKACTIVE", [&] { ::SendMessageW(form->Handle(), WM_ACTIVATE, WA_CLICKACTIVE, 0); }, true},
      {"state 3", [&] { ::SendMessageW(form->Handle(), WM_ACTIVATE, 3, 0); }, false},
      {"WA_ACTIVE", [&] { ::SendMessageW(form->Handle(), WM_ACTIVATE, WA_ACTIVE, 0); }, true},
  };
  for (const Case& c : cases) {
    ::UpdateWindow(form->Handle());
    ::ValidateRect(form->Handle(), nullptr);
    // Cleared after the two calls above have painted what was waiting and emptied the update
    // region, so that what is counted or pending afterwards comes from the action alone.
    erase = paint = 0;
    c.act();
    RECT r{};
    // FALSE matters: with TRUE, GetUpdateRect would itself have the background erased, and the
    // erase count would no longer tell what the repaint does.
    const bool pending = ::GetUpdateRect(form->Handle(), &r, FALSE);
    EXPECT_EQ(pending, c.repaint) << c.what;
    if (c.repaint) {
      EXPECT_EQ(r, (RECT{0, 0, 362, 203})) << c.what;
      ::UpdateWindow(form->Handle());
      EXPECT_EQ(paint, 1) << c.what;
      EXPECT_EQ(erase, 0) << c.what << ": the background was erased";
    }
  }
  form->RemoveMessageObserver(id);
}

// ---- Dragging ----

TEST_F(MainFrame, LeftDragMovesTheWindowByThePointersOffsetAtEveryMove) {
  // Each case is one drag with its own steps. The offsets add up: the steps (3,0), (3,0), (0,-2),
  // (-1,1) must leave the window at (3,0), (6,0), (6,-2) and (5,-1) from its start.
  struct Case {
    std::vector<POINT> moves;  // pointer steps while the button is held
  } cases[] = {
      {{{1, 0}}},
      {{{0, 1}}},
      {{{-1, -1}}},
      {{{25, -13}}},
      {{{3, 0}, {3, 0}, {0, -2}, {-1, 1}}},
      // One jump that leaves the strip before the window follows: the capture still sees it.
      {{{-37, 60}}},
  };
  for (const Case& c : cases) {
    const HWND wnd = form->Handle();
    const POINT press = ScreenPoint(strip->Handle(), {60, 9});
    PointerTo(press);
    // The pointer must stand exactly on the chosen pixel. An input error of one pixel would
    // otherwise look like a drag that moves the window wrongly.
    ASSERT_EQ(Cursor().x, press.x);
    ASSERT_EQ(Cursor().y, press.y);
    const RECT start = WindowRect(wnd);
    Button(MOUSEEVENTF_LEFTDOWN);
    EXPECT_TRUE(strip->Dragging());
    EXPECT_EQ(::GetCapture(), strip->Handle());
    EXPECT_EQ(WindowRect(wnd), start) << "a press alone moves nothing";
    POINT at = press;
    int dx = 0, dy = 0;
    for (POINT m : c.moves) {
      // The window follows the pointer, so after each step the pointer is over client point (60,
      // 9) of the strip again. The next step is therefore measured from there, and the window's
      // total offset equals the pointer's.
      at.x += m.x, at.y += m.y, dx += m.x, dy += m.y;
      PointerTo(at);
      ASSERT_EQ(Cursor().x, at.x);
      ASSERT_EQ(Cursor().y, at.y);
      EXPECT_EQ(WindowRect(wnd), Offset(start, dx, dy)) << "after a step of " << m.x << "," << m.y;
    }
    Button(MOUSEEVENTF_LEFTUP);
    EXPECT_FALSE(strip->Dragging());
    EXPECT_EQ(::GetCapture(), nullptr);
    // The pointer moves on with the button up. The expected place stays that of the last step.
    PointerTo({at.x + 7, at.y + 5});
    EXPECT_EQ(WindowRect(wnd), Offset(start, dx, dy)) << "the release ends the drag";
    // Put back so that each case starts from the same place and the strip does not wander towards
    // the edge of the screen, where the pointer could not follow.
    form->SetBounds(start.left, start.top, 362, 203);
  }
}

TEST_F(MainFrame, RightButtonDragMovesNothing) {
  const HWND wnd = form->Handle();
  const RECT start = WindowRect(wnd);
  const POINT press = ScreenPoint(strip->Handle(), {60, 9});
  PointerTo(press);
  Button(MOUSEEVENTF_RIGHTDOWN);
  EXPECT_FALSE(strip->Dragging());
  PointerTo({press.x + 20, press.y + 10});
  PointerTo({press.x + 1, press.y + 1});
  Button(MOUSEEVENTF_RIGHTUP);
  PointerTo({press.x + 30, press.y + 5});
  EXPECT_EQ(WindowRect(wnd), start);
}

TEST_F(MainFrame, OtherButtonsDuringADragMoveThePressPointAndTheirReleaseEndsIt) {
  // Sent messages: real input cannot press a button at one point and move from another
  // without the window following in between.
  const HWND wnd = form->Handle();
  const HWND s = strip->Handle();
  const RECT start = WindowRect(wnd);
  ::SendMessageW(s, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(40, 9));
  ::SendMessageW(s, WM_RBUTTONDOWN, MK_LBUTTON | MK_RBUTTON, MAKELPARAM(50, 9));
  // A further press keeps the drag going, but from now on its own point is the one that moves are
  // measured from.
  EXPECT_TRUE(strip->Dragging());
  ::SendMessageW(s, WM_MOUSEMOVE, MK_LBUTTON | MK_RBUTTON, MAKELPARAM(55, 6));
  // Positions in the messages are client coordinates. The right press was at (50, 9) and the move
  // goes to (55, 6), so the window shifts by (5, -3). Measured from the left press at (40, 9) it
  // would be (15, -3).
  EXPECT_EQ(WindowRect(wnd), Offset(start, 5, -3)) << "offset from the right press, not the left";
  ::SendMessageW(s, WM_MBUTTONDOWN, MK_LBUTTON | MK_RBUTTON | MK_MBUTTON, MAKELPARAM(10, 10));
  ::SendMessageW(s, WM_MOUSEMOVE, MK_LBUTTON | MK_RBUTTON | MK_MBUTTON, MAKELPARAM(8, 10));
  // The middle press at (10, 10) is the new point of reference. Moving to (8, 10) adds (-2, 0),
  // and 5 - 2 gives 3.
  EXPECT_EQ(WindowRect(wnd), Offset(start, 3, -3));
  ::SendMessageW(s, WM_RBUTTONUP, MK_LBUTTON | MK_MBUTTON, MAKELPARAM(8, 10));
  EXPECT_FALSE(strip->Dragging()) << "the release of any button ends the drag";
  ::SendMessageW(s, WM_MOUSEMOVE, MK_LBUTTON | MK_MBUTTON, MAKELPARAM(70, 12));
  // The left button still counts as held in this move, yet nothing follows: the window goes by its
  // own drag state and not by the button flags of the message.
  EXPECT_EQ(WindowRect(wnd), Offset(start, 3, -3));
  // A press with another button while idle starts nothing.
  ::SendMessageW(s, WM_LBUTTONUP, 0, MAKELPARAM(70, 12));
  ::SendMessageW(s, WM_MBUTTONDOWN, MK_MBUTTON, MAKELPARAM(10, 10));
  ::SendMessageW(s, WM_MOUSEMOVE, MK_MBUTTON, MAKELPARAM(30, 15));
  EXPECT_FALSE(strip->Dragging());
  EXPECT_EQ(WindowRect(wnd), Offset(start, 3, -3));
  ::SendMessageW(s, WM_MBUTTONUP, 0, MAKELPARAM(30, 15));
}

TEST_F(MainFrame, DoubleClickStartsANewDragAndNeitherMaximisesNorRestores) {
  const HWND wnd = form->Handle();
  int doubleClicks = 0;
  const int id = strip->AddMessageObserver([&](UINT msg, WPARAM, LPARAM) { doubleClicks += msg == WM_LBUTTONDBLCLK; });
  const RECT start = WindowRect(wnd);
  const POINT press = ScreenPoint(strip->Handle(), {80, 9});
  PointerTo(press);
  Button(MOUSEEVENTF_LEFTDOWN);
  Button(MOUSEEVENTF_LEFTUP);
  Button(MOUSEEVENTF_LEFTDOWN);
  // The system makes a double-click only of two presses at nearly the same place within its time
  // limit. If the machine is too slow for that, the test stops here, because the rest would check
  // an ordinary press.
  ASSERT_EQ(doubleClicks, 1) << "the second press must arrive as a double-click";
  EXPECT_TRUE(strip->Dragging());
  EXPECT_FALSE(::IsZoomed(wnd));
  EXPECT_EQ(WindowRect(wnd), start);
  PointerTo({press.x + 6, press.y + 4});
  // The drag begun by the second press measures from that press like any other.
  EXPECT_EQ(WindowRect(wnd), Offset(start, 6, 4));
  Button(MOUSEEVENTF_LEFTUP);
  EXPECT_EQ(WindowRect(wnd), Offset(start, 6, 4));

  // A maximised window stays maximised.
  ::ShowWindow(wnd, SW_MAXIMIZE);
  ASSERT_TRUE(WaitFor([&] { return ::IsZoomed(wnd) != FALSE; }));
  const RECT maximised = WindowRect(wnd);
  ClickAt(strip->Handle(), {80, 9}, true);
  // The count has gone from 1 to 2, so the maximised strip did receive the double-click and the
  // unchanged rectangle below means something.
  EXPECT_EQ(doubleClicks, 2);
  EXPECT_TRUE(::IsZoomed(wnd));
  EXPECT_EQ(WindowRect(wnd), maximised);
  // Removed before the counter it refers to goes out of scope.
  strip->RemoveMessageObserver(id);
}

TEST_F(MainFrame, PressOnASystemButtonNeverMovesTheWindow) {
  const HWND wnd = form->Handle();
  for (TFlatButton* b : {form->SysMinBtn, form->SysCloseBtn}) {
    const RECT start = WindowRect(wnd);
    const POINT press = ScreenPoint(b->Handle(), {8, 8});
    PointerTo(press);
    Button(MOUSEEVENTF_LEFTDOWN);
    EXPECT_FALSE(strip->Dragging());
    // The first move stays at the height of the strip, where a drag would be most likely to start
    // by mistake. The second leaves the strip downwards.
    PointerTo({press.x - 30, press.y + 6});
    PointerTo({press.x - 31, press.y + 40});
    // Released away from the button: no click either.
    Button(MOUSEEVENTF_LEFTUP);
    EXPECT_EQ(WindowRect(wnd), start);
  }
  // Neither release may have counted as a click: the application's window is not minimised and no
  // quit message was seen.
  EXPECT_FALSE(::IsIconic(ui::Application->Handle()));
  EXPECT_EQ(QuitMessagesSeen(), 0);
}

// ---- System buttons ----

// The glyph's white pixels as a set of points inside the button.
std::vector<POINT> GlyphOf(const Pixels& p) {
  // The outermost ring is skipped, since the edges may be white too. For a 17-pixel button columns
  // and rows 1 to 15 are searched.
  std::vector<POINT> out;
  for (int y = 1; y < p.Height() - 1; ++y)
    for (int x = 1; x < p.Width() - 1; ++x)
      if (p.At(x, y) == kWhite) out.push_back({x, y});
  return out;
}

TEST_F(MainFrame, SystemButtonsShowTheirThreeLooks) {
  // The shadow is the dark edge of the raised look: right and bottom while hot, left and top while
  // held. It differs between the two buttons, so it is part of the case.
  struct Case {
    TFlatButton* button;
    COLORREF shadow;
  } cases[] = {{form->SysMinBtn, kBlack}, {form->SysCloseBtn, kInactive}};
  for (const Case& c : cases) {
    TFlatButton& b = *c.button;
    SCOPED_TRACE(Narrow(b.Name()));
    ASSERT_EQ(b.Width(), 17);
    ASSERT_EQ(b.Height(), 17);
    // The glyph where a centred Marlett character lands, white on black.
    const Pixels reference = Pixels::Drawn(17, 17, [&](HDC dc) {
      RECT r{0, 0, 17, 17};
      ::FillRect(dc, &r, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
      // The font is selected before the measuring, because text extents are those of the font
      // currently in the device context.
      ui::ScopedSelect f(dc, b.GetFont().Handle());
      SIZE t;
      ::GetTextExtentPoint32W(dc, b.Caption().c_str(), 1, &t);
      ::SetBkMode(dc, TRANSPARENT);
      ::SetTextColor(dc, kWhite);
      ::TextOutW(dc, (17 - t.cx) / 2, (17 - t.cy) / 2, b.Caption().c_str(), 1);
    });
    // Without a symbol in the font, an empty reference would match an empty button and all the
    // comparisons below would pass for nothing.
    ASSERT_GT(GlyphOf(reference).size(), 4u) << "Marlett draws a symbol";

    auto check = [&](const Pixels& p, COLORREF topLeft, COLORREF bottomRight, int shift, const char* state) {
      SCOPED_TRACE(state);
      for (int i = 1; i < 16; ++i) {
        // Corners where the two edges meet may take either colour.
        EXPECT_EQ(p.At(i, 0), topLeft) << "top " << i;
        EXPECT_EQ(p.At(0, i), topLeft) << "left " << i;
        EXPECT_EQ(p.At(i, 16), bottomRight) << "bottom " << i;
        EXPECT_EQ(p.At(16, i), bottomRight) << "right " << i;
      }
      EXPECT_EQ(p.At(0, 0), topLeft);
      EXPECT_EQ(p.At(16, 16), bottomRight);
      // Inside: the black face with the glyph where a centred character lands, moved by `shift`.
      int wrong = 0;
      for (int y = 1; y < 16; ++y)
        for (int x = 1; x < 16; ++x) {
          // The reference is read at the place the pixel would have come from: with a shift of 1,
          // button pixel (5, 5) must equal reference pixel (4, 4).
          const COLORREF r = reference.At(x - shift, y - shift);
          wrong += p.At(x, y) != (r == CLR_INVALID ? kBlack : r);
        }
      EXPECT_EQ(wrong, 0) << "glyph not where a centred character lands, moved by " << shift;
      EXPECT_GT(GlyphOf(p).size(), 4u);
    };

    PumpUntilIdle();
    check(Pixels::OfControl(b.Handle()), kBlack, kBlack, 0, "at rest");
    // The hot look is switched on directly, so these checks do not depend on where the pointer
    // happens to be.
    b.SetHot(true);
    check(Pixels::OfControl(b.Handle()), kWhite, c.shadow, 0, "hot");
    b.SetHot(false);
    check(Pixels::OfControl(b.Handle()), kBlack, kBlack, 0, "at rest again");

    // Held down by a real press; released away from it so that nothing is clicked.
    const POINT press = ScreenPoint(b.Handle(), {8, 8});
    PointerTo(press);
    Button(MOUSEEVENTF_LEFTDOWN);
    ASSERT_EQ(b.VisualState(), TFlatButton::State::Down);
    // Held, the two edges trade places: shadow at the top left, white at the bottom right. The
    // glyph moves one pixel right and down.
    check(Pixels::OfControl(b.Handle()), c.shadow, kWhite, 1, "held");
    PointerTo({press.x - 40, press.y + 40});
    Button(MOUSEEVENTF_LEFTUP);
  }
  EXPECT_FALSE(::IsIconic(ui::Application->Handle()));
  EXPECT_EQ(QuitMessagesSeen(), 0);
}

// ---- The strip on its own ----

class BareStrip : public ::testing::Test {
 protected:
  // A plain form with nothing but a strip. The form gets its window handle but is not shown, so
  // the strip can be painted and sent messages while it is still inactive.
  void SetUp() override {
    form = &ui::TComponent::Create<ui::TForm>(*ui::Application, L"frmBare");
    form->SetBounds(100, 100, 362, 60);
    form->SetColor(look::clFanletWindow);
    strip = &ui::TComponent::Create<TFlatTitlebar>(*form, L"FlatTitlebar1");
    strip->SetParent(form);
    strip->SetBounds(0, 0, 362, 19);
    // The strip gets a bold font of its own. It stops using its parent's font first, and after the
    // change to the font's field Changed and FontChanged are called to pass the change on.
    strip->SetParentFont(false);
    strip->GetFont().bold = true;
    strip->GetFont().Changed();
    strip->FontChanged();
    form->HandleNeeded();
  }
  void TearDown() override {
    // Handlers set by a test refer to its locals, which are gone by now; the form's destruction
    // deactivates the strip.
    if (strip) strip->OnActivate = strip->OnDeactivate = nullptr;
    if (form) form->OnActivate = form->OnDeactivate = nullptr;
    ui::TComponent::Free(form);
    PumpUntilIdle();
  }
  ui::TForm* form = nullptr;
  TFlatTitlebar* strip = nullptr;
};

int CaptionWidth(TFlatTitlebar& strip) {
  ui::UniqueMemDc dc(::CreateCompatibleDC(nullptr));
  // Declared after the device context and so destroyed before it: the strip's font is out of the
  // context again when that is deleted.
  ui::ScopedSelect f(dc.get(), strip.GetFont().Handle());
  SIZE t{};
  ::GetTextExtentPoint32W(dc.get(), strip.Caption().c_str(), static_cast<int>(strip.Caption().size()), &t);
  return t.cx;
}

// A caption made of the strip's font's characters, exactly `width` pixels wide.
std::wstring CaptionOfWidth(TFlatTitlebar& strip, int width) {
  ui::UniqueMemDc dc(::CreateCompatibleDC(nullptr));
  ui::ScopedSelect f(dc.get(), strip.GetFont().Handle());
  auto measure = [&](const std::wstring& s) {
    SIZE t{};
    ::GetTextExtentPoint32W(dc.get(), s.c_str(), static_cast<int>(s.size()), &t);
    return static_cast<int>(t.cx);
  };
  // Tries rows of W followed by rows of i until one measures exactly right. If W were 11 pixels
  // wide and i 3, a width of 61 would first be met by two W and thirteen i: 22 + 39. The string is
  // measured as a whole, not summed from its letters.
  for (int wide = 0; wide < 40; ++wide) {
    for (int narrow = 0; narrow < 40; ++narrow) {
      const std::wstring s = std::wstring(wide, L'W') + std::wstring(narrow, L'i');
      if (!s.empty() && measure(s) == width) return s;
    }
  }
  // For widths that W and i cannot make between them: a row of i with one other character at the
  // end, whose different width can close the gap.
  for (int n = 1; n < 60; ++n) {
    for (wchar_t c : std::wstring(L"abcdefghjkmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVXYZ0123456789")) {
      std::wstring s = std::wstring(n, L'i') + c;
      if (measure(s) == width) return s;
    }
  }
  // An empty string means that no caption fits. The caller has to check for it.
  return {};
}

int TextHeight(TFlatTitlebar& strip) {
  ui::UniqueMemDc dc(::CreateCompatibleDC(nullptr));
  ui::ScopedSelect f(dc.get(), strip.GetFont().Handle());
  SIZE t{};
  ::GetTextExtentPoint32W(dc.get(), L"W", 1, &t);
  // The height is that of the font and not of the letter, so one character stands for any caption.
  return t.cy;
}

// The strip's pixels against the caption drawn by hand at (x, y) in the inactive colour (the
// bare form is never activated).
void ExpectCaptionAt(TFlatTitlebar& strip, int x, int y) {
  const std::wstring caption = strip.Caption();
  const Pixels got = Pixels::OfControl(strip.Handle());
  // Draws the whole expected strip with the strip's own font and size, so a single comparison
  // covers background, text and position. A caption that starts left of the strip is cut off here
  // in the same way.
  auto drawnAt = [&](int cx, int cy) {
    return Pixels::Drawn(strip.Width(), strip.Height(), [&](HDC d) {
      RECT r{0, 0, strip.Width(), strip.Height()};
      ::FillRect(d, &r, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
      ui::ScopedSelect f(d, strip.GetFont().Handle());
      ::SetBkMode(d, OPAQUE);
      ::SetBkColor(d, kBlack);
      ::SetTextColor(d, kInactive);
      ::TextOutW(d, cx, cy, caption.c_str(), static_cast<int>(caption.size()));
    });
  };
  EXPECT_EQ(Differences(got, drawnAt(x, y)), 0) << "caption not at " << x << "," << y;
  EXPECT_GT(Differences(got, drawnAt(x - 1, y)), 0) << "the comparison must see a one-pixel shift";
  EXPECT_GT(Differences(got, drawnAt(x, y - 1)), 0) << "the comparison must see a one-pixel shift";
  // Rules out two empty pictures that agree with each other, and the check for white below rules
  // out the active colour.
  EXPECT_GT(Count(got, kInactive), 0);
  EXPECT_EQ(Count(got, kWhite), 0);
}

TEST_F(BareStrip, CaptionIsCentredByHalvingWidthsSeparately) {
  // The strip's 19 rows: a 12- or 13-pixel text starts at row 9 - 6 = 3.
  const int th = TextHeight(*strip);
  ASSERT_TRUE(th == 12 || th == 13) << "text height " << th;
  // Two rows tell the formulas apart: with 362 and 57, halving the difference would give 152 and
  // not 153, and 362 with 61 differs in the same way. With 361 and 61 both ways give 150.
  struct Case {
    int stripWidth, textWidth, x;
  } cases[] = {
      {362, 60, 151},   // 181 - 30
      {362, 61, 151},   // 181 - 30, where centring the difference would give 150
      {361, 61, 150},   // 180 - 30
      {362, 57, 153},   // 181 - 28
      {100, 151, -25},  // wider than the strip: cut at both ends
  };
  for (const Case& c : cases) {
    const std::wstring caption = CaptionOfWidth(*strip, c.textWidth);
    ASSERT_FALSE(caption.empty()) << "no caption of width " << c.textWidth;
    strip->SetBounds(0, 0, c.stripWidth, 19);
    strip->SetCaption(caption);
    SCOPED_TRACE("strip " + std::to_string(c.stripWidth) + ", text " + std::to_string(c.textWidth));
    ExpectCaptionAt(*strip, c.x, 3);
  }
}

TEST_F(BareStrip, CaptionHeightIsHalvedSeparatelyToo) {
  // An even strip height with an odd text height tells h/2 - th/2 from (h - th)/2.
  int th = 0;
  // The height starts at 0, which is even, so at least one font is tried. The loop stops at the
  // first odd text height and leaves that font set on the strip.
  for (int height = -10; height >= -20 && th % 2 == 0; --height) {
    strip->GetFont().height = height;
    strip->GetFont().Changed();
    strip->FontChanged();
    th = TextHeight(*strip);
  }
  ASSERT_EQ(th % 2, 1) << "no font height with an odd text height";
  // An odd text height plus 7 is even, the combination that is needed. A 13-pixel text gets a
  // strip of 20 rows and starts at 10 - 6 = 4, where 7 / 2 would give 3.
  strip->SetBounds(0, 0, 200, th + 7);
  strip->SetCaption(L"Fanlet");
  const int h = th + 7;
  ASSERT_NE(h / 2 - th / 2, (h - th) / 2);
  ExpectCaptionAt(*strip, 100 - CaptionWidth(*strip) / 2, h / 2 - th / 2);
}

TEST_F(BareStrip, StartsInactiveAndFollowsItsFormBeforeTheFormDoes) {
  EXPECT_FALSE(strip->Active());
  // Shown without activation: still inactive.
  ::ShowWindow(form->Handle(), SW_SHOWNOACTIVATE);
  PumpUntilIdle();
  EXPECT_FALSE(strip->Active());

  std::vector<std::string> order;
  strip->OnActivate = [&](ui::TComponent&) { order.push_back("strip active"); };
  strip->OnDeactivate = [&](ui::TComponent&) { order.push_back("strip inactive"); };
  // The form's handlers look at the strip's state at the moment they are called, so the log shows
  // which of the two heard of the change first, not merely that both did.
  form->OnActivate = [&](ui::TComponent&) { order.push_back(strip->Active() ? "form after strip" : "form first"); };
  form->OnDeactivate = [&](ui::TComponent&) { order.push_back(!strip->Active() ? "form after strip" : "form first"); };
  // (The window's own default handling may activate it once more from inside the message.)
  auto formFirst = [&] { return std::count(order.begin(), order.end(), std::string("form first")); };
  ::SendMessageW(form->Handle(), WM_ACTIVATE, WA_ACTIVE, 0);
  ASSERT_FALSE(order.empty());
  EXPECT_EQ(order.front(), "strip active");
  EXPECT_EQ(order.back(), "form after strip");
  EXPECT_TRUE(strip->Active());
  // The number of entries so far is kept, not assumed, since the activation may have been reported
  // more than once. Later checks count from here.
  const size_t seen = order.size();
  ::SendMessageW(form->Handle(), WM_ACTIVATE, 5, 0);
  EXPECT_EQ(order.size(), seen) << "state 5 is no activation change";
  EXPECT_TRUE(strip->Active());
  ::SendMessageW(form->Handle(), WM_ACTIVATE, WA_INACTIVE, 0);
  ASSERT_EQ(order.size(), seen + 2);
  EXPECT_EQ(order[seen], "strip inactive");
  EXPECT_EQ(order[seen + 1], "form after strip");
  EXPECT_EQ(formFirst(), 0);
  EXPECT_FALSE(strip->Active());

  // Moved to another form, the strip follows that one only.
  ui::TForm& second = ui::TComponent::Create<ui::TForm>(*ui::Application, L"frmSecond");
  second.HandleNeeded();
  strip->SetParent(&second);
  order.clear();
  ::SendMessageW(form->Handle(), WM_ACTIVATE, WA_ACTIVE, 0);
  // Here "form first" is the right entry: the strip no longer listens to this form and is still
  // inactive when the form's handler looks at it.
  EXPECT_EQ(order, std::vector<std::string>{"form first"});
  EXPECT_FALSE(strip->Active());
  ::SendMessageW(second.Handle(), WM_ACTIVATE, WA_CLICKACTIVE, 0);
  EXPECT_TRUE(strip->Active());
  // Returned to its first form before the second is freed, so that the strip is not left with a
  // parent that is gone.
  strip->SetParent(form);
  form->OnActivate = nullptr;
  form->OnDeactivate = nullptr;
  ui::TComponent::Free(&second);
}

TEST_F(BareStrip, RefusesAParentThatIsNotAForm) {
  look::TFlatPanel& panel = ui::TComponent::Create<look::TFlatPanel>(*form, L"Panel1");
  panel.SetParent(form);
  TFlatTitlebar& other = ui::TComponent::Create<TFlatTitlebar>(*form, L"FlatTitlebar2");
  // Caught by hand, because the text of the error is checked as well as its type. The text is
  // compared letter by letter, so the spelling here has to match the one that is thrown.
  try {
    other.SetParent(&panel);
    ADD_FAILURE() << "no error";
  } catch (const ui::EInvalidOperation& e) {
    EXPECT_EQ(e.Message(), L"TFlatTitlebar can only be placed on a descndant of a TCustomForm");
  }
  // A refused parent leaves no trace on either side: the strip has no parent and the panel has not
  // taken it in as a child.
  EXPECT_EQ(other.Parent(), nullptr);
  EXPECT_TRUE(panel.Controls().empty());
  EXPECT_EQ(other.Width(), 100) << "default size";
  EXPECT_EQ(other.Height(), 19);
  EXPECT_EQ(other.TitlebarColor(), ui::clBlack);
  EXPECT_EQ(other.ActiveTextColor(), ui::clWhite);
  EXPECT_EQ(other.InactiveTextColor(), look::clFanletInactive);
}

TEST_F(BareStrip, RepaintsWhenCaptionFontOrAColourChangesAndNotForTheSameColour) {
  // A hidden window collects no update region, so without showing it every case would look as if
  // nothing were repainted.
  form->Show();
  ASSERT_TRUE(WaitFor([&] { return ::IsWindowVisible(strip->Handle()) != FALSE; }));
  strip->SetCaption(L"Strip");
  // The cases build on each other. Each "same" case sets the colour the strip still has by
  // default, so it has to come before the case that changes that colour.
  struct Case {
    const char* what;
    std::function<void()> change;
    bool repaint;
  } cases[] = {
      {"caption", [&] { strip->SetCaption(L"Another"); }, true},
      {"font", [&] { strip->GetFont().bold = false; strip->GetFont().Changed(); strip->FontChanged(); }, true},
      {"same strip colour", [&] { strip->SetTitlebarColor(ui::clBlack); }, false},
      {"strip colour", [&] { strip->SetTitlebarColor(0x404040); }, true},
      {"same active colour", [&] { strip->SetActiveTextColor(ui::clWhite); }, false},
      {"active colour", [&] { strip->SetActiveTextColor(0x00FF00); }, true},
      {"same inactive colour", [&] { strip->SetInactiveTextColor(look::clFanletInactive); }, false},
      {"inactive colour", [&] { strip->SetInactiveTextColor(0x0000FF); }, true},
  };
  for (const Case& c : cases) {
    ::UpdateWindow(strip->Handle());
    ::ValidateRect(strip->Handle(), nullptr);
    c.change();
    EXPECT_EQ(::GetUpdateRect(strip->Handle(), nullptr, FALSE) != FALSE, c.repaint) << c.what;
  }
  // What the repaint shows: the new strip colour and the new active text colour (shown, the
  // form is active).
  PumpUntilIdle();
  ASSERT_TRUE(strip->Active());
  const Pixels p = Pixels::OfWindow(strip->Handle());
  EXPECT_EQ(p.At(1, 1), RGB(0x40, 0x40, 0x40));
  int greenish = 0;
  for (int y = 0; y < 19; ++y)
    for (int x = 0; x < 362; ++x) greenish += GetGValue(p.At(x, y)) > GetRValue(p.At(x, y)) + 0x60;
  EXPECT_GT(greenish, 0);
}

// ---- The About window ----

bool IsAboutWindow(HWND w) {
  // The cast gives null for a handle that belongs to no control or to another class. Visibility is
  // asked as well, because a window has its handle before it is shown.
  return dynamic_cast<TfrmFanletAbout*>(ui::TWinControl::FromHandle(w)) != nullptr && ::IsWindowVisible(w);
}

class AboutFrame : public MainFrame {
 protected:
  // Presses About like a user and runs `inside` once the About window is active; a window
  // that `inside` leaves open is cancelled, and the test fails. Returns whether it showed.
  bool WithAbout(const std::function<void(TfrmFanletAbout&)>& inside) {
    // Set up before the click: the About window is modal, so the click does not return until that
    // window is closed, and what is to happen inside it has to be arranged beforehand.
    WhenWindowAppears when(IsAboutWindow, [&](HWND w) {
      auto* about = dynamic_cast<TfrmFanletAbout*>(ui::TWinControl::FromHandle(w));
      EXPECT_TRUE(WaitFor([&] { return ::GetActiveWindow() == about->Handle(); }));
      inside(*about);
      // The global pointer is compared first, so the window is asked for its result only while it
      // is still the current one. Without the cancel an open window would hold the click, and with
      // it the test, forever.
      if (frmFanletAbout == about && about->ModalResult() == ui::mrNone) {
        ADD_FAILURE() << "the About window is still open";
        about->SetModalResult(ui::mrCancel);
      }
    });
    ClickControl(*form->BtnAbout);
    return when.Fired();
  }
};

TEST_F(AboutFrame, OpeningAboutGreysTheMainCaptionAndClosingItWhitensItAgain) {
  form->SetBounds(20, 20, 362, 203);  // clear of the centred About window, to be seen on the screen
  ASSERT_EQ(CaptionColour(), kWhite);
  // Filled while the About window is open and compared after it has closed. The start value 0 is
  // neither of the text colours, so a value that was never set fails the comparison.
  COLORREF mainCaption = 0, minGlyph = 0, closeGlyph = 0, aboutCaption = 0, aboutGlyph = 0;
  ASSERT_TRUE(WithAbout([&](TfrmFanletAbout& about) {
    mainCaption = CaptionColour();
    minGlyph = GlyphColourOf(*form->SysMinBtn);
    closeGlyph = GlyphColourOf(*form->SysCloseBtn);
    aboutCaption = CaptionColourOf(*about.FlatTitlebar1);
    aboutGlyph = GlyphColourOf(*about.BtnSysClose);
    EXPECT_EQ(about.Width(), 350);
    EXPECT_EQ(about.Height(), 312);
    ExpectOutlineOnly(about, [&](ui::TComponent& sender) { about.FormPaint(sender); });
    // Comes last, since it ends the modal window and everything above needs it open.
    ClickControl(*about.BtnSysClose);
  }));
  EXPECT_EQ(mainCaption, kInactive);
  EXPECT_EQ(minGlyph, kWhite);
  EXPECT_EQ(closeGlyph, kWhite);
  EXPECT_EQ(aboutCaption, kWhite);
  EXPECT_EQ(aboutGlyph, kWhite);
  EXPECT_TRUE(WaitFor([&] { return ::GetActiveWindow() == form->Handle(); }));
  EXPECT_EQ(CaptionColour(), kWhite);
}

TEST_F(AboutFrame, AboutCaptionAndCloseGlyphFollowItsActivationTogether) {
  form->SetBounds(20, 20, 362, 203);  // clear of the centred About window
  ASSERT_TRUE(WithAbout([&](TfrmFanletAbout& about) {
    EXPECT_EQ(CaptionColourOf(*about.FlatTitlebar1), kWhite);
    EXPECT_EQ(GlyphColourOf(*about.BtnSysClose), kWhite);

    // The strip hears of the change before the window recolours the glyph.
    std::vector<ui::TColor> glyphWhenStripHeard;
    // Records the glyph's colour at the moment the strip is told. If the window recoloured the
    // glyph first, the new colour would be found here and not the old one.
    about.FlatTitlebar1->OnActivate = [&](ui::TComponent&) { glyphWhenStripHeard.push_back(about.BtnSysClose->GetFont().color); };
    about.FlatTitlebar1->OnDeactivate = about.FlatTitlebar1->OnActivate;
    struct Step {
      WPARAM wp;
      COLORREF colour;
    } steps[] = {
        {WA_INACTIVE, kInactive}, {3, kInactive}, {WA_CLICKACTIVE, kWhite}, {0x7FFF, kWhite},
        {MAKEWPARAM(WA_INACTIVE, 1), kInactive}, {WA_ACTIVE, kWhite},
    };
    for (const Step& s : steps) {
      ::SendMessageW(about.Handle(), WM_ACTIVATE, s.wp, 0);
      EXPECT_EQ(CaptionColourOf(*about.FlatTitlebar1), s.colour) << "wParam " << std::hex << s.wp;
      EXPECT_EQ(GlyphColourOf(*about.BtnSysClose), s.colour) << "wParam " << std::hex << s.wp;
    }
    // Six steps give four entries, because 3 and 0x7FFF report nothing. Each entry is the colour
    // from before its change: white when turning inactive, the inactive colour when turning
    // active.
    const std::vector<ui::TColor> before{ui::clWhite, look::clFanletInactive, ui::clWhite, look::clFanletInactive};
    EXPECT_EQ(glyphWhenStripHeard, before);
    // The handlers refer to a local vector, and the window outlives this block of checks, so they
    // are taken off as soon as the result is compared.
    about.FlatTitlebar1->OnActivate = nullptr;
    about.FlatTitlebar1->OnDeactivate = nullptr;

    // Another window takes the activation, and a click on the About window brings it back.
    ui::TForm& other = ui::TComponent::Create<ui::TForm>(*ui::Application, L"frmOther");
    other.SetBounds(800, 20, 120, 80);
    other.Show();
    EXPECT_TRUE(WaitFor([&] { return ::GetActiveWindow() == other.Handle(); }));
    EXPECT_EQ(CaptionColourOf(*about.FlatTitlebar1), kInactive);
    EXPECT_EQ(GlyphColourOf(*about.BtnSysClose), kInactive);
    EXPECT_EQ(CaptionColour(), kInactive) << "the main window stays inactive";
    ClickAt(about.Handle(), {20, 150});
    EXPECT_TRUE(WaitFor([&] { return ::GetActiveWindow() == about.Handle(); }));
    EXPECT_EQ(CaptionColourOf(*about.FlatTitlebar1), kWhite);
    EXPECT_EQ(GlyphColourOf(*about.BtnSysClose), kWhite);
    ui::TComponent::Free(&other);
    // Closes the About window by the keyboard. WithAbout would report it as left open otherwise.
    PressKey(VK_ESCAPE);
  }));
}

TEST_F(AboutFrame, DraggingTheAboutStripMovesTheAboutWindow) {
  ASSERT_TRUE(WithAbout([&](TfrmFanletAbout& about) {
    const RECT start = WindowRect(about.Handle());
    const RECT mainStart = WindowRect(form->Handle());
    const POINT press = ScreenPoint(about.FlatTitlebar1->Handle(), {40, 9});
    PointerTo(press);
    Button(MOUSEEVENTF_LEFTDOWN);
    PointerTo({press.x - 1, press.y + 1});
    // Both expected places are offsets from the start and not from the step before: the second
    // move ends 30 right of and 20 above the press, whatever the first one did.
    EXPECT_EQ(WindowRect(about.Handle()), Offset(start, -1, 1));
    PointerTo({press.x + 30, press.y - 20});
    EXPECT_EQ(WindowRect(about.Handle()), Offset(start, 30, -20));
    Button(MOUSEEVENTF_LEFTUP);
    EXPECT_EQ(WindowRect(form->Handle()), mainStart);
    ClickControl(*about.BtnSysClose);
  }));
}

// What a person sees: both windows on the screen, read back from it and saved beside the test.
TEST_F(AboutFrame, ScreenShowsBothFramesInTheirColours) {
  form->SetBounds(20, 20, 362, 203);  // clear of the centred About window
  ASSERT_TRUE(WithAbout([&](TfrmFanletAbout& about) {
    ::UpdateWindow(form->Handle());
    ::UpdateWindow(about.Handle());
    PumpUntilIdle();
    const RECT a = WindowRect(about.Handle());
    const RECT m = WindowRect(form->Handle());
    // A failure here leaves only this callback, not the test. WithAbout then finds the window
    // still open, reports it and cancels it.
    ASSERT_TRUE(a.top > m.bottom || a.left > m.right) << "the windows overlap";
    // The picture starts at the screen's origin, so screen coordinates index it directly and both
    // windows are judged from the same moment.
    const Pixels screen = Pixels::OfScreen({0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)});
    screen.SaveBmp(L"frame_screenshot.bmp");
    auto at = [&](const RECT& r, int x, int y) { return screen.At(r.left + x, r.top + y); };
    // The area is given relative to the window and taken by value, so shifting it to the screen
    // leaves the caller's rectangle as it was.
    auto count = [&](const RECT& r, COLORREF c, RECT area) {
      ::OffsetRect(&area, r.left, r.top);
      return Count(screen, c, area);
    };
    struct Window {
      const char* name;
      RECT rect;
      COLORREF caption;
      // The main strip has two 17-pixel buttons and a 1-pixel margin: 362 - 35 = 327. The About
      // strip has one: 350 - 18 = 332.
      int buttonsLeft;  // where the system buttons begin on the strip
    } windows[] = {{"main", m, kInactive, 327}, {"About", a, kWhite, 332}};
    for (const Window& w : windows) {
      SCOPED_TRACE(w.name);
      const int width = w.rect.right - w.rect.left, height = w.rect.bottom - w.rect.top;
      int outline = 0;
      for (int y = 19; y < height; ++y) outline += (at(w.rect, 0, y) != kBlack) + (at(w.rect, width - 1, y) != kBlack);
      for (int x = 0; x < width; ++x) outline += at(w.rect, x, height - 1) != kBlack;
      EXPECT_EQ(outline, 0) << "outline pixels that are not black";
      EXPECT_EQ(at(w.rect, 1, 150), kWindow);
      EXPECT_EQ(at(w.rect, width - 2, height - 2), kWindow);
      // The strip: black, with the caption in its colour and the glyphs white.
      const RECT caption{0, 0, w.buttonsLeft, 19};
      // At least three quarters must be background, so a strip filled with the text colour cannot
      // pass. For the main window that is more than 4659 of 6213 pixels.
      EXPECT_GT(count(w.rect, kBlack, caption), w.buttonsLeft * 19 * 3 / 4);
      EXPECT_GT(count(w.rect, w.caption, caption), 0);
      EXPECT_EQ(count(w.rect, w.caption == kWhite ? kInactive : kWhite, caption), 0);
      // Leaves out the top row and the last column, where edges lie. No pixel in the inactive
      // colour may be found here, not even in the main window, whose caption has that colour at
      // this moment.
      const RECT glyphs{w.buttonsLeft, 1, width - 1, 18};
      EXPECT_GT(count(w.rect, kWhite, glyphs), 8);
      EXPECT_EQ(count(w.rect, kInactive, glyphs), 0);
    }
    ClickControl(*about.BtnSysClose);
  }));
}

}  // namespace
