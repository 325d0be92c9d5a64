// Both windows at the display scales people use: the 96-DPI layout scaled, every text inside its
// box, the glyphs sharp, and a move to a display of another scale. A form is given a DPI through
// ScaleTo, the path a move between displays takes; run with the prefix's LogPixels changed (see
// CMakeLists.txt), the windows take the DPI that Windows reports by themselves.
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/FanletAbout.h"
#include "app/FanletMain.h"
#include "core/DpiScale.h"
#include "TestSupport.h"
#include "ui/Dpi.h"
#include "ui/MessageDlg.h"
#include "ui/Scoped.h"
#include "ui/TApplication.h"

using namespace testing_support;

namespace {

using core::ScaleToDpi;

// The DPI the prefix is set to for this run (FANLET_EXPECT_DPI), 96 by default.
int ExpectedSystemDpi() {
  const char* v = std::getenv("FANLET_EXPECT_DPI");
  return v ? std::atoi(v) : 96;
}

// The scales each layout is checked at: all of them where the system is at 96, where bitmap fonts
// have the sizes they have on Windows; otherwise the system's own (its fonts are those of that DPI).
std::vector<int> ScalesToCheck() {
  if (ui::Dpi::OfSystem() == 96) return {96, 120, 144, 192};
  return {ui::Dpi::OfSystem()};
}

struct TextSize {
  SIZE extent{};  // of the text in one line
  int lineHeight = 0;
  LONG requestedHeight = 0;
};

TextSize Measure(const ui::Font& font, const std::wstring& text) {
  ui::UniqueMemDc dc(::CreateCompatibleDC(nullptr));
  ui::ScopedSelect sel(dc.get(), font.Handle());
  TextSize out;
  ::GetTextExtentPoint32W(dc.get(), text.c_str(), static_cast<int>(text.size()), &out.extent);
  TEXTMETRICW tm{};
  ::GetTextMetricsW(dc.get(), &tm);
  out.lineHeight = tm.tmHeight;
  LOGFONTW lf{};
  ::GetObjectW(font.Handle(), sizeof(lf), &lf);
  out.requestedHeight = lf.lfHeight;
  return out;
}

RECT Scaled(RECT r, int dpi) {
  const core::Rect s = ScaleToDpi(core::Rect{r.left, r.top, r.right, r.bottom}, dpi);
  return {s.left, s.top, s.right, s.bottom};
}

std::string Text(const RECT& r) {
  return "(" + std::to_string(r.left) + ", " + std::to_string(r.top) + ", " + std::to_string(r.right) + ", " +
         std::to_string(r.bottom) + ")";
}

#define EXPECT_RECT(actual, expected) EXPECT_EQ(Text(actual), Text(expected))

// The pointer in the screen's top-left corner, away from every window of the tests: nothing is
// hot and no hint shows.
void ParkThePointer() {
  MoveMouseTo(nullptr, {3, 3});
  MoveMouseTo(nullptr, {2, 2});
}

// A main window at a DPI, shown.
class DpiMain {
 public:
  explicit DpiMain(int dpi) : form(ui::TComponent::Create<TfrmFanletMain>(*ui::Application)) {
    ParkThePointer();
    form.ScaleTo(dpi);
    form.Show();
    WaitFor([&] { return ::IsWindowVisible(form.Handle()) != FALSE; });
    PumpUntilIdle();
  }
  ~DpiMain() {
    ui::TComponent::Free(&form);
    PumpUntilIdle();
  }
  TfrmFanletMain& form;
};

TEST(DpiLayout, TheWindowsTakeTheDpiWindowsReportsForThem) {
  EXPECT_EQ(ui::Dpi::OfSystem(), ExpectedSystemDpi());
  DpiMain main(ui::Dpi::OfSystem());  // no change: what the window has by itself
  EXPECT_EQ(main.form.Dpi(), ExpectedSystemDpi());
  EXPECT_EQ(ui::Dpi::OfWindow(main.form.Handle()), ExpectedSystemDpi());
  RECT r;
  ::GetWindowRect(main.form.Handle(), &r);
  EXPECT_EQ(r.right - r.left, ScaleToDpi(362, ExpectedSystemDpi()));
  EXPECT_EQ(r.bottom - r.top, ScaleToDpi(203, ExpectedSystemDpi()));
  EXPECT_EQ(Measure(main.form.Label1->GetFont(), L"x").requestedHeight, ScaleToDpi(-11, ExpectedSystemDpi()));
}

TEST(DpiLayout, TheMainWindowIsItsLayoutScaledWithEveryTextInsideItsBox) {
  for (const int dpi : ScalesToCheck()) {
    SCOPED_TRACE("at " + std::to_string(dpi) + " DPI");
    DpiMain main(dpi);
    TfrmFanletMain& f = main.form;
    RECT window;
    ::GetWindowRect(f.Handle(), &window);
    EXPECT_EQ(window.right - window.left, ScaleToDpi(362, dpi));
    EXPECT_EQ(window.bottom - window.top, ScaleToDpi(203, dpi));
    if (dpi == 144) {
      EXPECT_EQ(window.right - window.left, 543);
      EXPECT_EQ(window.bottom - window.top, 305);
    }

    // Every control at its place of the layout, scaled edge by edge.
    const struct {
      const ui::TControl* control;
      RECT at96;
    } places[] = {
        {f.Panel12, {8, 32, 280, 193}},         {f.Label1, {16, 16, 103, 29}},
        {f.Label2, {16, 72, 77, 85}},           {f.Label3, {16, 128, 75, 141}},
        {f.edFolder, {16, 32, 217, 51}},        {f.edFile, {16, 88, 217, 107}},
        {f.BtnBrowseFolder, {221, 30, 249, 53}}, {f.BtnBrowseFile, {221, 86, 249, 109}},
        {f.cbOverWrite, {80, 128, 97, 145}},    {f.FlatTitlebar1, {0, 0, 362, 19}},
        {f.SysMinBtn, {327, 1, 344, 18}},       {f.SysCloseBtn, {344, 1, 361, 18}},
        {f.BtnRun, {288, 104, 353, 129}},       {f.BtnAbout, {288, 136, 353, 161}},
        {f.BtnClose, {288, 168, 353, 193}},
    };
    for (const auto& p : places) {
      SCOPED_TRACE(testing::PrintToString(p.control->Name()));
      EXPECT_RECT(p.control->BoundsRect(), Scaled(p.at96, dpi));
    }

    // The fonts are made for the DPI, and their texts fit.
    for (const ui::TLabel* l : {f.Label1, f.Label2, f.Label3}) {
      SCOPED_TRACE(testing::PrintToString(l->Caption()));
      const TextSize t = Measure(l->GetFont(), l->Caption());
      EXPECT_EQ(t.requestedHeight, ScaleToDpi(-11, dpi));
      EXPECT_LE(t.extent.cx, l->Width());
      EXPECT_LE(t.extent.cy, l->Height());
    }
    const int line = core::LineWidthAtDpi(dpi);
    for (const look::TFlatButton* b : {f.BtnRun, f.BtnAbout, f.BtnClose, f.SysMinBtn, f.SysCloseBtn}) {
      SCOPED_TRACE(testing::PrintToString(b->Name()));
      const TextSize t = Measure(b->GetFont(), b->Caption() == L"0" || b->Caption() == L"r" ? b->Caption()
                                                                                              : b->Caption().substr(1));
      EXPECT_LE(t.extent.cx, b->Width() - 2 * line);
      EXPECT_LE(t.extent.cy, b->Height() - 2 * line);
    }
    // Typed text keeps its descenders: the edit box's text area holds a whole line of its font.
    for (const look::TFlatEdit* e : {f.edFolder, f.edFile}) {
      SCOPED_TRACE(testing::PrintToString(e->Name()));
      RECT client;
      ::GetClientRect(e->Handle(), &client);
      EXPECT_GE(client.bottom, Measure(e->GetFont(), L"Ag").lineHeight);
      EXPECT_EQ(client.right, e->Width() - 2 * ScaleToDpi(3, dpi));
    }
    const TextSize caption = Measure(f.FlatTitlebar1->GetFont(), f.FlatTitlebar1->Caption());
    EXPECT_LE(caption.extent.cy, f.FlatTitlebar1->Height());
    // Centred over the strip, it ends before the system buttons begin.
    EXPECT_LE(f.FlatTitlebar1->Width() / 2 + caption.extent.cx / 2 + 1, f.SysMinBtn->Left());
  }
}

TEST(DpiLayout, TheAboutWindowIsItsLayoutScaledWithEveryTextInsideItsBox) {
  for (const int dpi : ScalesToCheck()) {
    SCOPED_TRACE("at " + std::to_string(dpi) + " DPI");
    auto& about = ui::TComponent::Create<TfrmFanletAbout>(*ui::Application);
    about.HandleNeeded();
    about.ScaleTo(dpi);
    about.Show();
    ASSERT_TRUE(WaitFor([&] { return ::IsWindowVisible(about.Handle()) != FALSE; }));
    PumpUntilIdle();
    RECT window;
    ::GetWindowRect(about.Handle(), &window);
    EXPECT_EQ(window.right - window.left, ScaleToDpi(350, dpi));
    EXPECT_EQ(window.bottom - window.top, ScaleToDpi(312, dpi));

    // The picture drawn for the scale, not stretched: its own size is the scaled 48.
    EXPECT_EQ(about.Image1->Width(), ScaleToDpi(48, dpi));
    EXPECT_EQ(about.Image1->Height(), ScaleToDpi(48, dpi));
    BITMAP bm{};
    ::GetObjectW(about.Image1->Picture(), sizeof(bm), &bm);
    EXPECT_EQ(bm.bmWidth, ScaleToDpi(48, dpi));

    // Labels sized to their texts start at their scaled places; the figure ends at 335 scaled.
    const struct {
      const ui::TControl* label;  // labels, and the mail link that Tab reaches
      POINT at96;
    } labels[] = {{about.Label1, {64, 32}}, {about.Label2, {64, 48}}, {about.Label3, {64, 96}},
                  {about.Label4, {64, 112}}, {about.Label5, {64, 128}}, {about.Label6, {64, 168}}};
    for (const auto& l : labels) {
      SCOPED_TRACE(testing::PrintToString(l.label->Caption()));
      EXPECT_EQ(l.label->Left(), ScaleToDpi(l.at96.x, dpi));
      EXPECT_EQ(l.label->Top(), ScaleToDpi(l.at96.y, dpi));
      const TextSize t = Measure(l.label->GetFont(), l.label->Caption());
      EXPECT_LE(t.extent.cx, l.label->Width());
      EXPECT_LE(t.extent.cy, l.label->Height());
      EXPECT_LE(l.label->Left() + l.label->Width(), about.Width());
    }
    EXPECT_EQ(about.Label7->Left() + about.Label7->Width(), ScaleToDpi(335, dpi));
    EXPECT_LE(about.Label6->Left() + about.Label6->Width(), about.Label7->Left());
    // The two logo words keep their overlap of 8 pixels scaled: "QEN" above the start of "Fanlet".
    EXPECT_EQ(about.Label2->Top() - about.Label1->Top(), ScaleToDpi(48, dpi) - ScaleToDpi(32, dpi));

    // The description: its box is the layout's scaled, and its wrapped words are whole inside it.
    // (Its last line is the empty one the text ends with. The third line is exactly the box's width
    // at 96; the bitmap font's larger faces are a pixel wider than scaled, so at 120 and 144 its
    // last word wraps onto that empty line.)
    ui::TLabel& d = *about.Label8;
    EXPECT_RECT(d.BoundsRect(), Scaled({8, 8, 242, 73}, dpi));
    {
      std::wstring words = d.Caption();
      while (!words.empty() && (words.back() == L'\n' || words.back() == L'\r')) words.pop_back();
      ui::UniqueMemDc dc(::CreateCompatibleDC(nullptr));
      ui::ScopedSelect sel(dc.get(), d.GetFont().Handle());
      RECT r{0, 0, d.Width(), 0};
      ::DrawTextW(dc.get(), words.c_str(), static_cast<int>(words.size()), &r,
                  DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX);
      EXPECT_LE(r.right, d.Width());
      EXPECT_LE(r.bottom, d.Height());
    }
    const TextSize ok = Measure(about.BtnClose->GetFont(), about.BtnClose->Caption());
    EXPECT_LE(ok.extent.cy, about.BtnClose->Height());
    EXPECT_RECT(about.BtnClose->BoundsRect(), Scaled({272, 192, 337, 217}, dpi));
    EXPECT_RECT(about.Panel1->BoundsRect(), Scaled({64, 152, 339, 154}, dpi));
    ui::TComponent::Free(&about);
    PumpUntilIdle();
  }
}

TEST(DpiLayout, AtTwiceTheScaleTheGlyphsArePixelArtRepeatedPixelForPixel) {
  if (ui::Dpi::OfSystem() != 96) GTEST_SKIP() << "checked where the system is at 96 DPI";
  DpiMain main(192);
  for (const auto& [button, name] : {std::pair{main.form.BtnBrowseFolder, L"GLYPH_FOLDER"},
                                     std::pair{main.form.BtnBrowseFile, L"GLYPH_FILE"}}) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(name)));
    ui::UniqueBitmap art(::LoadBitmapW(::GetModuleHandleW(nullptr), name));
    const Pixels glyph = Pixels::Drawn(16, 16, [&](HDC dc) {
      ui::UniqueMemDc mem(::CreateCompatibleDC(dc));
      ui::ScopedSelect sel(mem.get(), art.get());
      ::BitBlt(dc, 0, 0, 16, 16, mem.get(), 0, 0, SRCCOPY);
    });
    const COLORREF key = glyph.At(0, 15);
    const Pixels p = Pixels::OfControl(button->Handle());
    const int left = (p.Width() - 32) / 2, top = (p.Height() - 32) / 2;
    int wrong = 0;
    std::string first;
    for (int y = 0; y < 32; ++y) {
      for (int x = 0; x < 32; ++x) {
        const COLORREF art96 = glyph.At(x / 2, y / 2);
        const COLORREF want = art96 == key ? kFace : art96;
        if (p.At(left + x, top + y) == want) continue;
        if (!wrong++) first = "(" + std::to_string(x) + ", " + std::to_string(y) + ") is " + Hex(p.At(left + x, top + y));
      }
    }
    EXPECT_EQ(wrong, 0) << "first " << first;
    // The frame is two pixels thick: a scaled one-pixel line.
    EXPECT_COLOR(p, 1, p.Height() / 2, kBorder);
    EXPECT_COLOR(p, 2, p.Height() / 2, kFace);
  }
}

TEST(DpiLayout, AMoveToADisplayOfAnotherScaleTakesTheSuggestedRectangleAndComesBackPixelForPixel) {
  if (ui::Dpi::OfSystem() != 96) GTEST_SKIP() << "checked where the system is at 96 DPI";
  DpiMain main(96);
  TfrmFanletMain& f = main.form;
  const Pixels before = Pixels::OfWindow(f.Handle());
  RECT home;
  ::GetWindowRect(f.Handle(), &home);

  // The size the window asks for at the new scale is its layout's.
  SIZE asked{};
  EXPECT_TRUE(::SendMessageW(f.Handle(), ui::Dpi::kGetScaledSizeMessage, 144, reinterpret_cast<LPARAM>(&asked)));
  EXPECT_EQ(asked.cx, 543);
  EXPECT_EQ(asked.cy, 305);

  RECT suggested{40, 30, 40 + 543, 30 + 305};
  ::SendMessageW(f.Handle(), WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested));
  PumpUntilIdle();
  RECT now;
  ::GetWindowRect(f.Handle(), &now);
  EXPECT_RECT(now, suggested);
  EXPECT_EQ(f.Dpi(), 144);
  EXPECT_EQ(f.Width(), 543);
  EXPECT_EQ(Measure(f.Label1->GetFont(), L"x").requestedHeight, -17);
  EXPECT_EQ(Measure(f.SysCloseBtn->GetFont(), L"r").requestedHeight, -20);
  EXPECT_RECT(f.BtnRun->BoundsRect(), (RECT{432, 156, 530, 194}));
  // The restored position's reachable strip is the strip at the new scale.
  EXPECT_RECT(f.rxRegistry->KeepReachable, (RECT{0, 0, 543, 29}));
  // The edit box's frame is measured again: its text area is the box less the scaled frame.
  RECT client;
  ::GetClientRect(f.edFolder->Handle(), &client);
  EXPECT_EQ(client.right, f.edFolder->Width() - 2 * 5);

  ::SendMessageW(f.Handle(), WM_DPICHANGED, MAKEWPARAM(96, 96), reinterpret_cast<LPARAM>(&home));
  PumpUntilIdle();
  ::GetWindowRect(f.Handle(), &now);
  EXPECT_RECT(now, home);
  const Pixels after = Pixels::OfWindow(f.Handle());
  ASSERT_EQ(after.Width(), before.Width());
  ASSERT_EQ(after.Height(), before.Height());
  int differ = 0;
  for (int y = 0; y < after.Height(); ++y)
    for (int x = 0; x < after.Width(); ++x) differ += after.At(x, y) != before.At(x, y);
  EXPECT_EQ(differ, 0) << "pixels that differ after the way back to 96 DPI";
}

TEST(DpiLayout, TheMessageBoxsIconAndTextDoNotMeet) {
  const std::wstring text = L"Directory C:\\no such folder does not exist.";
  RECT icon{}, label{}, ok{};
  int iconSize = 0;
  WhenWindowAppears closer([&](HWND w) { return !MessageBoxText(w).empty(); },
                           [&](HWND box) {
                             const auto place = [&](int id) {
                               RECT r{};
                               HWND c = ::GetDlgItem(box, id);
                               ::GetWindowRect(c, &r);
                               ::MapWindowPoints(nullptr, box, reinterpret_cast<POINT*>(&r), 2);
                               return r;
                             };
                             icon = place(20);
                             label = place(0xFFFF);
                             ok = place(IDOK);
                             if (HICON h = reinterpret_cast<HICON>(::SendDlgItemMessageW(box, 20, STM_GETICON, 0, 0))) {
                               ICONINFO info{};
                               ::GetIconInfo(h, &info);
                               BITMAP bm{};
                               ::GetObjectW(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof(bm), &bm);
                               iconSize = bm.bmWidth;
                               if (info.hbmColor) ::DeleteObject(info.hbmColor);
                               if (info.hbmMask) ::DeleteObject(info.hbmMask);
                             }
                             PressEnterIn(box);
                           });
  ui::MessageDlg(text, ui::mtInformation, ui::mbOK, 0);
  ASSERT_TRUE(closer.Fired());
  const int dpi = ui::Dpi::OfSystem();
  EXPECT_EQ(icon.right - icon.left, ScaleToDpi(32, dpi));
  EXPECT_EQ(iconSize, ::GetSystemMetrics(SM_CXICON));
  EXPECT_LE(iconSize, icon.right - icon.left);
  EXPECT_GE(label.left - icon.right, ScaleToDpi(12, dpi));
  EXPECT_LE(label.bottom, ok.top);
}

}  // namespace
