#pragma once
// Helpers for tests that drive real windows in-process under Wine.
#include <windows.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "ui/TWinControl.h"
#include "ui/TimerSource.h"

namespace testing_support {

// The program's colours as the pixel checks expect them.
constexpr COLORREF kFace = RGB(0xEF, 0xE9, 0xE0);       // text buttons at rest
constexpr COLORREF kPressed = RGB(0xD2, 0xD2, 0xC1);    // text buttons held down
constexpr COLORREF kBorder = RGB(0xA0, 0x96, 0x83);     // frames
constexpr COLORREF kWindow = RGB(0xD7, 0xD7, 0xC8);     // window background
constexpr COLORREF kCheckDown = RGB(0xD9, 0xD6, 0xC5);  // check box held down
constexpr COLORREF kInactive = RGB(0xA2, 0x9A, 0x82);   // caption of an inactive window
constexpr COLORREF kStrip = RGB(0xFF, 0xD2, 0x53);      // the hint's arrow strip
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kGray = RGB(0x80, 0x80, 0x80);

// A clock that moves only when the test says so, in place of the hint delays' timer.
class ManualClock : public ui::TimerSource {
 public:
  void Start(unsigned ms, std::function<void()> due) override;
  void Stop() override;
  // Moves the clock on, firing what falls due on the way at its exact time.
  void Advance(unsigned ms);

 private:
  unsigned now_ = 0, deadline_ = 0;
  std::function<void()> due_;
};

// Stand-ins for the application's system services, for the test that sets them; every test
// starts with the system's own. Sounds are recorded by resource name instead of played.
void RecordSounds(std::function<void(const std::wstring& resource)> record);
void ReplaceShellOpen(std::function<void(HWND parent, const std::wstring& document, int show)> open);
void ReplaceTotalMemory(unsigned long long bytes);
void UseSystemServices();

// Handles every queued message through the application's loop filters until the queue stays
// empty. A quit message is not passed on (the application would end); it is counted instead.
void PumpUntilIdle();
// Pumps until `condition` holds or `timeout` passes; returns whether it held.
bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout = std::chrono::seconds(10));
// Quit messages seen by the pump (Application->Terminate posts one).
int QuitMessagesSeen();
void ResetQuitMessages();

// Real input through SendInput: a click at a point of a window's client area, keys.
void ClickAt(HWND wnd, POINT client, bool doubleClick = false);
void ClickControl(const ui::TControl& control);
void PressKey(WORD vk, std::initializer_list<WORD> modifiers = {});
void TypeText(const std::wstring& text);
void MoveMouseTo(HWND wnd, POINT client);
// The pointer onto a point of a control (its own coordinates; a graphic control through its
// parent), or its centre: two moves, since the first may land where the pointer already is.
void MoveOnto(const ui::TControl& control, POINT at);
void MoveOnto(const ui::TControl& control);
// Halves of a click or a key stroke, for what happens in between (both pump afterwards).
void PressMouse();
void ReleaseMouse();
void HoldKey(WORD vk);
void ReleaseKey(WORD vk);

// A snapshot of a window's client area as a person would see it on the screen.
class Pixels {
 public:
  static Pixels OfScreen(const RECT& screenRect);
  static Pixels OfWindow(HWND wnd);  // client area, read from the screen
  // Drawn by the control itself through WM_PRINTCLIENT (no overlap with other windows).
  static Pixels OfControl(HWND wnd);
  COLORREF At(int x, int y) const;
  int Width() const { return width_; }
  int Height() const { return height_; }
  bool SaveBmp(const std::wstring& path) const;  // for looking at a failure

  static Pixels FromBits(int w, int h, std::vector<DWORD> bits);
  // Whatever `draw` paints into a fresh 32-bit bitmap of w x h.
  static Pixels Drawn(int w, int h, const std::function<void(HDC)>& draw);

 private:
  int width_ = 0, height_ = 0;
  std::vector<DWORD> bits_;  // 0x00RRGGBB, top-down
};

// Runs `action` on the first top-level window of this process for which `match` holds,
// from inside whatever modal loop is running (a message box, a dialog). Active until destroyed.
class WhenWindowAppears {
 public:
  WhenWindowAppears(std::function<bool(HWND)> match, std::function<void(HWND)> action);
  ~WhenWindowAppears();
  bool Fired() const { return fired_; }

 private:
  static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD);
  std::function<bool(HWND)> match_;
  std::function<void(HWND)> action_;
  UINT_PTR timer_ = 0;
  bool fired_ = false;
  bool running_ = false;
};

// Deletes what the program remembers in the registry (HKCU\Software\QEN), so that the next
// main window starts as on a first run. Every test starts this way.
void ForgetRememberedSettings();

// A colour as "#RRGGBB", so that a failing pixel check reads like the palette.
std::string Hex(COLORREF c);
#define EXPECT_COLOR(pixels, x, y, expected) \
  EXPECT_EQ(::testing_support::Hex((pixels).At(x, y)), ::testing_support::Hex(expected)) \
      << "at (" << (x) << ", " << (y) << ")"

// Window text and class name.
std::wstring TextOf(HWND wnd);
std::wstring ClassOf(HWND wnd);
// The visible top-level windows of this process.
std::vector<HWND> TopLevelWindows();
// Whether a window is a message box: its class is "#32770" and it has a static text.
std::wstring MessageBoxText(HWND box);
// What a message box shows: caption, text, the system icon it carries (null for none) and the
// captions of its visible buttons.
struct MessageBoxInfo {
  std::wstring caption;
  std::wstring text;
  HICON icon = nullptr;
  std::vector<std::wstring> buttons;
};
MessageBoxInfo DescribeMessageBox(HWND box);
// Closes a dialog the way a user would: Enter for its default button, Escape to cancel.
void PressEnterIn(HWND dialog);
void PressEscapeIn(HWND dialog);

}  // namespace testing_support
