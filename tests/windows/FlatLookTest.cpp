// The flat controls drawn into bitmaps: faces, frames, captions, glyphs, the edit boxes' rings,
// the check box's square and the panels' edges, in each state.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "app/FanletMain.h"
#include "look/Palette.h"
#include "TestSupport.h"
#include "ui/TApplication.h"
#include "ui/TScreen.h"

using namespace testing_support;

namespace {

// The pixels of a colour inside a rectangle, as a set of points.
std::set<std::pair<int, int>> PixelsOf(const Pixels& p, COLORREF c, RECT r) {
  // Pairs sort by x and then y, so two results can go straight into set_difference, and ==
  // compares whole shapes. The right and bottom edges of r are left out, as usual for a RECT.
  std::set<std::pair<int, int>> out;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x)
      if (p.At(x, y) == c) out.insert({x, y});
  return out;
}

// Grows an inverted rectangle around the points. Right and bottom are one past the last pixel: the
// single point (3, 5) gives {3, 5, 4, 6}. An empty set gives the starting values back, left
// INT_MAX and right INT_MIN.
RECT BoundsOf(const std::set<std::pair<int, int>>& pts) {
  RECT r{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
  for (auto [x, y] : pts) {
    r.left = std::min<LONG>(r.left, x);
    r.top = std::min<LONG>(r.top, y);
    r.right = std::max<LONG>(r.right, x + 1);
    r.bottom = std::max<LONG>(r.bottom, y + 1);
  }
  return r;
}

// Each test gets a shown, active main window with the pointer parked. Being active matters: the
// controls do not turn hot while another window is in front. The second window, extras, exists
// just in tests that call ExtraButton.
class FlatLook : public ::testing::Test {
 protected:
  void SetUp() override {
    form = &ui::TComponent::Create<TfrmFanletMain>(*ui::Application);
    form->Show();
    ASSERT_TRUE(WaitFor([&] { return ui::Screen->ActiveForm() == form; }));
    // A pointer left over a control by an earlier test would make it hot before the first drawing.
    Park();
  }
  void TearDown() override {
    ui::TComponent::Free(extras);
    ui::TComponent::Free(form);
    PumpUntilIdle();
  }
  // Tests also call this before ReleaseMouse: a button let go with the pointer elsewhere is not
  // clicked, so holding one down has no consequences.
  void Park() { MoveOnto(*form, {320, 60}); }
  // A button with the program's text-button colours, on a window of its own beside the main one.
  look::TFlatButton& ExtraButton(const wchar_t* name, int left, int top, int w, int h) {
    // The first call in a test makes the window; later calls add their buttons to it, so each
    // button needs its own place within 200 x 150.
    if (!extras) {
      extras = &ui::TComponent::Create<ui::TForm>(*ui::Application, L"extras");
      extras->SetBounds(20, 20, 200, 150);
      extras->SetColor(look::clFanletWindow);
      extras->Show();
      form->Show();  // the main window stays the active one
    }
    auto& b = ui::TComponent::Create<look::TFlatButton>(*extras, name);
    b.SetParent(extras);
    b.SetBounds(left, top, w, h);
    b.SetColor(look::clFanletButton);
    // Same colour as at rest, so focus does not change the face. The tests have just two faces to
    // tell apart, kFace and kPressed.
    b.ColorFocused = look::clFanletButton;
    b.ColorDown = look::clFanletPressed;
    return b;
  }
  TfrmFanletMain* form = nullptr;
  ui::TForm* extras = nullptr;
};

TEST_F(FlatLook, TextButtonFaceAndFrameAtRestHotAndHeld) {
  auto& run = *form->BtnRun;
  const int w = run.Width(), h = run.Height();
  // The sample points below follow from this size: face at (4, 4) and (60, 20), upper and left
  // frame at (32, 0) and (0, 12), lower and right frame at (32, 24) and (64, 12).
  ASSERT_EQ(w, 65);
  ASSERT_EQ(h, 25);
  struct Expect {
    COLORREF face, topLeft, bottomRight;
  };
  // Draws the button anew at each call, so the caller must bring it into the wanted state first.
  auto check = [&](const char* state, Expect e) {
    SCOPED_TRACE(state);
    const Pixels p = Pixels::OfControl(run.Handle());
    EXPECT_COLOR(p, 4, 4, e.face);
    EXPECT_COLOR(p, w - 5, h - 5, e.face);
    EXPECT_COLOR(p, w / 2, 0, e.topLeft);
    EXPECT_COLOR(p, 0, h / 2, e.topLeft);
    EXPECT_COLOR(p, w / 2, h - 1, e.bottomRight);
    EXPECT_COLOR(p, w - 1, h / 2, e.bottomRight);
    // One pixel in from the frame is face again.
    EXPECT_COLOR(p, 1, h / 2, e.face);
    EXPECT_COLOR(p, w - 2, h / 2, e.face);
  };
  check("at rest", {kFace, kBorder, kBorder});
  MoveOnto(run, {w / 2, 3});
  ASSERT_TRUE(run.Hot());
  // White above and black below look raised; holding the button swaps the two and makes it look
  // sunken. The face changes just for the held state.
  check("under the pointer", {kFace, kWhite, kBlack});
  PressMouse();
  check("held down", {kPressed, kBlack, kWhite});
  // Let go outside, so that nothing is clicked.
  Park();
  ReleaseMouse();
}

TEST_F(FlatLook, CaptionIsCentredUnderlinesItsAcceleratorAndMovesWhenHeld) {
  auto& marked = ExtraButton(L"marked", 20, 40, 65, 25);
  marked.SetCaption(L"&Run");
  auto& plain = ExtraButton(L"plain", 20, 70, 65, 25);
  plain.SetCaption(L"Run");
  // Leaves out the one-pixel frame, so that no frame pixel can count as caption ink.
  const RECT inside{1, 1, 64, 24};
  const Pixels m = Pixels::OfControl(marked.Handle());
  const Pixels p = Pixels::OfControl(plain.Handle());
  const auto ink = PixelsOf(p, kBlack, inside);
  ASSERT_FALSE(ink.empty());
  const RECT box = BoundsOf(ink);
  // Centred as the system centres one line of text in the button's font.
  const Pixels reference = Pixels::Drawn(65, 25, [&](HDC dc) {
    // The reference has a white ground and the button a coloured face. Comparing the pure black
    // pixels alone makes the two comparable.
    RECT r{0, 0, 65, 25};
    ::FillRect(dc, &r, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
    ::SelectObject(dc, plain.GetFont().Handle());
    ::SetBkMode(dc, TRANSPARENT);
    ::DrawTextW(dc, L"Run", 3, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  });
  EXPECT_EQ(ink, PixelsOf(reference, kBlack, inside));

  // "&Run" is "Run" with the R underlined: the extra ink is one row, under the R alone, and
  // no "&" shows.
  const auto markedInk = PixelsOf(m, kBlack, inside);
  // Pixels that the accelerator adds to the plain caption, and pixels it takes away. The second
  // set must be empty: the letters themselves stay where they were.
  std::set<std::pair<int, int>> extra, missing;
  std::set_difference(markedInk.begin(), markedInk.end(), ink.begin(), ink.end(), std::inserter(extra, extra.end()));
  std::set_difference(ink.begin(), ink.end(), markedInk.begin(), markedInk.end(), std::inserter(missing, missing.end()));
  EXPECT_TRUE(missing.empty());
  // Also keeps BoundsOf from being given an empty set.
  ASSERT_GE(extra.size(), 4u);
  const RECT line = BoundsOf(extra);
  EXPECT_EQ(line.bottom - line.top, 1);
  // box.bottom is one past the lowest ink row. If the letters end in row 17, box.bottom is 18 and
  // the underline may lie in row 16 or lower.
  EXPECT_GE(line.top, box.bottom - 2);
  EXPECT_LE(line.left, box.left + 1);
  EXPECT_LT(line.right, box.left + 10) << "the underline runs past the first letter";

  // Held down, the caption moves one pixel right and one down.
  MoveOnto(marked, {30, 3});
  PressMouse();
  // Taken while the button is still held under the pointer; once the pointer moves off, the button
  // is shown at rest and the caption is back in place.
  const Pixels held = Pixels::OfControl(marked.Handle());
  Park();
  ReleaseMouse();
  // (2, 2) is where the resting area's corner (1, 1) lands after the shift. The black edge of the
  // held frame lies in row 0 and column 0, outside this rectangle.
  const auto heldInk = PixelsOf(held, kBlack, {2, 2, 63, 23});
  std::set<std::pair<int, int>> shifted;
  for (auto [x, y] : markedInk) shifted.insert({x + 1, y + 1});
  EXPECT_EQ(heldInk, shifted);
}

// A 16 x 16 glyph whose bottom-left pixel, cyan, is its transparent colour; a magenta block
// (the usual key colour elsewhere) stands at (4, 4)-(11, 11) and must show.
HBITMAP CyanKeyedGlyph() {
  // A bitmap made compatible with a fresh memory DC would be monochrome, so the colour format is
  // taken from the screen's DC.
  HDC screen = ::GetDC(nullptr);
  HBITMAP bmp = ::CreateCompatibleBitmap(screen, 16, 16);
  HDC dc = ::CreateCompatibleDC(screen);
  HGDIOBJ old = ::SelectObject(dc, bmp);
  // Right and bottom are exclusive: the block covers 4 to 11 both ways, which leaves a cyan border
  // four pixels wide.
  RECT all{0, 0, 16, 16}, block{4, 4, 12, 12};
  HBRUSH cyan = ::CreateSolidBrush(RGB(0, 255, 255)), magenta = ::CreateSolidBrush(RGB(255, 0, 255));
  ::FillRect(dc, &all, cyan);
  ::FillRect(dc, &block, magenta);
  ::DeleteObject(cyan);
  ::DeleteObject(magenta);
  ::SelectObject(dc, old);
  ::DeleteDC(dc);
  ::ReleaseDC(nullptr, screen);
  // The bitmap passes to the caller. The tests give it to SetGlyph and do not delete it
  // themselves.
  return bmp;
}

TEST_F(FlatLook, GlyphIsCentredWithItsBottomLeftColourTransparent) {
  // (28 - 16) / 2 leaves 6 columns on the left. Of the 7 spare rows, 3 go above the glyph and 4
  // below.
  auto& b = ExtraButton(L"glyph", 20, 40, 28, 23);
  b.SetGlyph(CyanKeyedGlyph());
  // 28 x 23 with a 16 x 16 glyph: its top-left corner at (6, 3); held: (7, 4).
  for (int shift : {0, 1}) {
    SCOPED_TRACE(shift ? "held" : "at rest");
    if (shift) {
      MoveOnto(b, {2, 2});
      PressMouse();
    }
    // Drawn before the pointer is parked, because the held look ends when the pointer leaves.
    const Pixels p = Pixels::OfControl(b.Handle());
    if (shift) {
      Park();
      ReleaseMouse();
    }
    const int x0 = 6 + shift, y0 = 3 + shift;
    const COLORREF face = shift ? kPressed : kFace;
    EXPECT_COLOR(p, x0 + 4, y0 + 4, RGB(255, 0, 255));
    EXPECT_COLOR(p, x0 + 11, y0 + 11, RGB(255, 0, 255));
    // This point and the next lie just outside the magenta block but inside the glyph: cyan in the
    // bitmap, so the face must show through. The third is the bottom-left pixel that sets the key
    // colour.
    EXPECT_COLOR(p, x0 + 3, y0 + 4, face);
    EXPECT_COLOR(p, x0 + 12, y0 + 11, face);
    EXPECT_COLOR(p, x0, y0 + 15, face);
    EXPECT_TRUE(PixelsOf(p, RGB(0, 255, 255), {0, 0, 28, 23}).empty()) << "the key colour shows";
  }
}

TEST_F(FlatLook, GlyphStandsFourPixelsAboveTheCaption) {
  // The glyph's left edge is at (65 - 16) / 2 = 24.
  auto& b = ExtraButton(L"both", 20, 40, 65, 45);
  b.SetGlyph(CyanKeyedGlyph());
  b.SetCaption(L"Go");
  const Pixels p = Pixels::OfControl(b.Handle());
  // 16 + 4 + 13 = 33 pixels high, centred in 45: glyph at y 6..21, text line at 26..38.
  EXPECT_COLOR(p, 24 + 4, 6 + 4, RGB(255, 0, 255));
  EXPECT_COLOR(p, 24 + 11, 6 + 11, RGB(255, 0, 255));
  // Row 18 is the first below the magenta block, still within the glyph.
  EXPECT_COLOR(p, 24 + 11, 6 + 12, kFace);
  const RECT text = BoundsOf(PixelsOf(p, kBlack, {1, 1, 64, 44}));
  EXPECT_GE(text.top, 26);
  EXPECT_LE(text.bottom, 39);
}

TEST_F(FlatLook, EditBoxRingsPlainHighlightedAndFollowingTheWindowColour) {
  auto& ed = *form->edFolder;
  // Takes the focus away from the edit box; with the pointer parked too, nothing highlights it.
  form->cbOverWrite->SetFocus();
  auto check = [&](const char* state, COLORREF inner) {
    SCOPED_TRACE(state);
    const Pixels p = Pixels::OfControl(ed.Handle());
    ASSERT_EQ(p.Width(), 201);
    ASSERT_EQ(p.Height(), 19);
    for (POINT o : {POINT{0, 9}, POINT{100, 0}, POINT{200, 9}, POINT{100, 18}}) EXPECT_COLOR(p, o.x, o.y, kBorder);
    // The two rings inside the border: for i = 1 the points are (1, 9), (100, 1), (199, 9) and
    // (100, 17).
    for (int i : {1, 2}) {
      EXPECT_COLOR(p, i, 9, inner);
      EXPECT_COLOR(p, 100, i, inner);
      EXPECT_COLOR(p, 200 - i, 9, inner);
      EXPECT_COLOR(p, 100, 18 - i, inner);
    }
    // The text area's background.
    EXPECT_COLOR(p, 100, 9, inner);
  };
  check("plain", kWindow);
  ed.SetFocus();
  check("with the focus", kWhite);
  form->cbOverWrite->SetFocus();
  check("plain again", kWindow);
  // The plain colour is not a constant of the edit box: it comes from the window and must follow a
  // change made after the box was first drawn.
  form->SetColor(RGB(0xC0, 0xE0, 0xC0));
  PumpUntilIdle();
  check("after the window's colour changed", RGB(0xC0, 0xE0, 0xC0));
}

TEST_F(FlatLook, CheckBoxSquareFillsTickAndFrame) {
  auto& box = *form->cbOverWrite;
  // Columns 2 to 10 and rows 4 to 12, the square without its frame, so that black found here can
  // only be the tick.
  const RECT inside{2, 4, 11, 13};  // within the 11 x 11 square at (1, 3)
  auto check = [&](const char* state, COLORREF fill, bool ticked) {
    SCOPED_TRACE(state);
    const Pixels p = Pixels::OfControl(box.Handle());
    for (POINT o : {POINT{1, 8}, POINT{11, 8}, POINT{6, 3}, POINT{6, 13}, POINT{1, 3}, POINT{11, 13}})
      EXPECT_COLOR(p, o.x, o.y, kBorder);
    // Around the square: the window colour.
    for (POINT o : {POINT{0, 8}, POINT{12, 8}, POINT{6, 2}, POINT{6, 14}, POINT{15, 15}})
      EXPECT_COLOR(p, o.x, o.y, kWindow);
    // The lower corners of the inside, which the tick does not reach, show the fill whether or not
    // the box is checked.
    EXPECT_COLOR(p, 2, 12, fill);
    EXPECT_COLOR(p, 10, 12, fill);
    EXPECT_EQ(!PixelsOf(p, kBlack, inside).empty(), ticked);
  };
  form->edFolder->SetFocus();
  box.SetChecked(false);
  check("unchecked, neither focused nor hot", kWindow, false);
  box.SetChecked(true);
  check("checked", kWindow, true);
  // The focus whitens the fill. It stays with the box through the press below, so after the
  // release the fill is white again while the tick is gone.
  box.SetFocus();
  check("focused", kWhite, true);
  MoveOnto(box, {6, 8});
  PressMouse();
  check("held", kCheckDown, true);
  ReleaseMouse();
  check("released on it: toggled", kWhite, false);
}

TEST_F(FlatLook, PanelEdges) {
  {
    // Four points on the border, one for each side, then two just inside it, at the left and at
    // the right.
    SCOPED_TRACE("Panel12");
    const Pixels p = Pixels::OfControl(form->Panel12->Handle());
    ASSERT_EQ(p.Width(), 272);
    for (POINT o : {POINT{100, 0}, POINT{0, 100}, POINT{100, 160}, POINT{271, 100}}) EXPECT_COLOR(p, o.x, o.y, kBorder);
    EXPECT_COLOR(p, 1, 100, kWindow);
    EXPECT_COLOR(p, 270, 5, kWindow);
  }
  {
    SCOPED_TRACE("a 275 x 2 separator: grey over white");
    auto& rule = ui::TComponent::Create<look::TFlatPanel>(*form, L"rule");
    rule.SetParent(form);
    rule.SetBounds(40, 20, 275, 2);
    rule.SetColor(ui::clGray);
    rule.ColorHighLight = ui::clGray;
    rule.ColorShadow = ui::clWhite;
    const Pixels p = Pixels::OfControl(rule.Handle());
    // Stops at x = 273: the corner (274, 0), where the upper and right edges meet, is not tested.
    // The lower row is checked over its full width.
    for (int x = 0; x < 274; ++x) EXPECT_COLOR(p, x, 0, kGray);
    for (int x = 0; x < 275; ++x) EXPECT_COLOR(p, x, 1, kWhite);
  }
}

}  // namespace
