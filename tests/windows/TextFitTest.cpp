// The fonts the windows ask for, as this machine resolves them, and the texts of the layout
// inside their boxes: whole labels, the whole description, and a label that never draws past
// its own box.
#include <gtest/gtest.h>

#include <set>

#include "app/FanletAbout.h"
#include "app/FanletMain.h"
#include "TestSupport.h"
#include "ui/Scoped.h"
#include "ui/TApplication.h"

using namespace testing_support;

namespace {

constexpr COLORREF kWindow = RGB(0xD7, 0xD7, 0xC8);
constexpr COLORREF kWhite = RGB(255, 255, 255);

struct Measured {
  std::wstring face;
  SIZE size{};  // of the text, wrapped at `wrapWidth` when one is given
};

Measured Measure(const ui::Font& font, const std::wstring& text, int wrapWidth = 0) {
  ui::UniqueMemDc dc(::CreateCompatibleDC(nullptr));
  ui::ScopedSelect sel(dc.get(), font.Handle());
  wchar_t face[LF_FACESIZE] = {};
  ::GetTextFaceW(dc.get(), LF_FACESIZE, face);
  RECT r{0, 0, wrapWidth, 0};
  const UINT format = DT_CALCRECT | DT_EXPANDTABS | DT_NOPREFIX | (wrapWidth ? DT_WORDBREAK : 0);
  ::DrawTextW(dc.get(), text.c_str(), static_cast<int>(text.size()), &r, format);
  return {face, {r.right, r.bottom}};
}

ui::Font FontOf(const wchar_t* face, int height, bool bold) {
  ui::Font f;
  f.name = face;
  f.height = height;
  f.bold = bold;
  return f;
}

TEST(TextFit, EachFaceOfTheLayoutResolvesToItselfOrAFaceWithItsMetrics) {
  const struct {
    const wchar_t* asked;
    int height;
    bool bold;
    std::set<std::wstring> accepted;
  } cases[] = {
      // The window font: the bitmap face itself, never a wider fallback.
      {L"MS Sans Serif", -11, false, {L"MS Sans Serif"}},
      {L"MS Sans Serif", -11, true, {L"MS Sans Serif"}},
      // The About window's logo fonts.
      {L"Times New Roman", -21, true, {L"Times New Roman", L"Liberation Serif"}},
      {L"Verdana", -35, true, {L"Verdana", L"DejaVu Sans"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(c.asked)) + (c.bold ? " bold" : ""));
    const Measured m = Measure(FontOf(c.asked, c.height, c.bold), L"x");
    EXPECT_TRUE(c.accepted.count(m.face)) << "resolved to " << testing::PrintToString(m.face);
  }
  // MS Sans Serif 8 point is 13 pixels high, as on Windows.
  EXPECT_EQ(Measure(FontOf(L"MS Sans Serif", -11, false), L"Ag").size.cy, 13);
}

TEST(TextFit, TheMainWindowsBoldLabelsAreWholeInTheirBoxes) {
  auto& form = ui::TComponent::Create<TfrmFanletMain>(*ui::Application);
  // The widths Windows gives these texts in MS Sans Serif bold 8 point.
  const struct {
    ui::TLabel* label;
    int windowsWidth;
  } cases[] = {{form.Label1, 86}, {form.Label2, 60}, {form.Label3, 58}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.label->Caption()));
    const Measured m = Measure(c.label->GetFont(), c.label->Caption());
    EXPECT_EQ(m.face, L"MS Sans Serif");
    EXPECT_EQ(m.size.cx, c.windowsWidth);
    EXPECT_LE(m.size.cx, c.label->Width());
    EXPECT_LE(m.size.cy, c.label->Height());
  }
  ui::TComponent::Free(&form);
  PumpUntilIdle();
}

TEST(TextFit, TheAboutDescriptionIsWholeInItsBoxAndALongerTextIsCutAtTheBox) {
  auto& about = ui::TComponent::Create<TfrmFanletAbout>(*ui::Application);
  about.Show();
  ASSERT_TRUE(WaitFor([&] { return ::IsWindowVisible(about.Handle()); }));
  ui::TLabel& label = *about.Label8;
  ASSERT_EQ(label.Width(), 234);
  ASSERT_EQ(label.Height(), 65);

  // Its three lines of text and the empty one, 13 pixels each: no line needs wrapping.
  const Measured m = Measure(label.GetFont(), label.Caption(), label.Width());
  EXPECT_EQ(m.face, L"MS Sans Serif");
  EXPECT_EQ(m.size.cy, 4 * 13);
  EXPECT_LE(m.size.cx, label.Width());

  // A text that needs more lines than the box has: the box keeps its size, and nothing is drawn
  // between its bottom and the panel's white bottom edge, nor on that edge.
  std::wstring longer;
  for (int i = 0; i < 4; ++i) longer += label.Caption() + L"More words to wrap onto further lines. ";
  label.SetCaption(longer);
  PumpUntilIdle();
  EXPECT_EQ(label.Height(), 65);
  const ui::TWinControl& panel = *about.Panel2;
  const Pixels p = Pixels::OfWindow(panel.Handle());
  const int boxBottom = label.Top() + label.Height();  // 73
  ASSERT_EQ(panel.Height(), 81);
  int drawnOutside = 0;
  std::string first;
  for (int x = label.Left(); x < label.Left() + label.Width(); ++x) {
    for (int y = boxBottom; y < panel.Height(); ++y) {
      const COLORREF want = y == panel.Height() - 1 ? kWhite : kWindow;
      if (p.At(x, y) == want) continue;
      if (!drawnOutside++) first = "(" + std::to_string(x) + ", " + std::to_string(y) + ") is " + Hex(p.At(x, y));
    }
  }
  EXPECT_EQ(drawnOutside, 0) << "below the label's box, first " << first;
  // The box itself does show text.
  bool inked = false;
  for (int x = label.Left(); x < label.Left() + label.Width() && !inked; ++x)
    for (int y = label.Top(); y < boxBottom && !inked; ++y) inked = p.At(x, y) != kWindow;
  EXPECT_TRUE(inked);
  ui::TComponent::Free(&about);
  PumpUntilIdle();
}

}  // namespace
