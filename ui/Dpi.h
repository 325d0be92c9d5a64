#pragma once
// The dots per inch Windows gives a window of this per-monitor aware program, through the
// functions of newer systems, looked up in user32 when first asked for: the program also runs
// on Windows 7 and 8.1, which lack them. Where one is missing, the system's DPI stands in.
#include <windows.h>

namespace ui {

class Dpi {
 public:
  // WM_GETDPISCALEDSIZE (Windows 10 1703), which headers for Windows 7 do not name.
  static constexpr UINT kGetScaledSizeMessage = 0x02E4;

  // The DPI of the monitor the window stands on (GetDpiForWindow, Windows 10 1607 on).
  static int OfWindow(HWND wnd);
  // The DPI of the primary monitor as the program started (GetDpiForSystem, or the screen's).
  static int OfSystem();
  // A system metric at a DPI (GetSystemMetricsForDpi); without it, the system's scaled.
  static int SystemMetric(int index, int dpi);
  // The font of message boxes at a DPI (SystemParametersInfoForDpi); without it, the system's
  // with its height scaled.
  static LOGFONTW MessageFont(int dpi);
  // The window rectangle around a client rectangle at a DPI (AdjustWindowRectExForDpi); without
  // it, the system's.
  static void AdjustWindowRect(RECT& rect, DWORD style, DWORD exStyle, int dpi);
};

}  // namespace ui
