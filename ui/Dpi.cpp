#include "ui/Dpi.h"

#include "core/DpiScale.h"
#include "ui/Scoped.h"

namespace ui {

namespace {

// user32 is always loaded; a function it lacks is null.
template <class Declaration>
Declaration* User32(const char* name) {
  return reinterpret_cast<Declaration*>(
      reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"user32.dll"), name)));
}

using GetDpiForWindowFn = UINT WINAPI(HWND);
using GetDpiForSystemFn = UINT WINAPI();
using GetSystemMetricsForDpiFn = int WINAPI(int, UINT);
using SystemParametersInfoForDpiFn = BOOL WINAPI(UINT, UINT, PVOID, UINT, UINT);
using AdjustWindowRectExForDpiFn = BOOL WINAPI(LPRECT, DWORD, BOOL, DWORD, UINT);

int ScreenDpi() {
  ScopedGetDc dc(nullptr);
  const int dpi = ::GetDeviceCaps(dc.get(), LOGPIXELSY);
  return dpi > 0 ? dpi : core::kDesignDpi;
}

}  // namespace

int Dpi::OfWindow(HWND wnd) {
  static GetDpiForWindowFn* const forWindow = User32<GetDpiForWindowFn>("GetDpiForWindow");
  if (forWindow && wnd) {
    if (const UINT dpi = forWindow(wnd)) return static_cast<int>(dpi);
  }
  return OfSystem();
}

int Dpi::OfSystem() {
  static GetDpiForSystemFn* const forSystem = User32<GetDpiForSystemFn>("GetDpiForSystem");
  if (forSystem) {
    if (const UINT dpi = forSystem()) return static_cast<int>(dpi);
  }
  return ScreenDpi();
}

int Dpi::SystemMetric(int index, int dpi) {
  static GetSystemMetricsForDpiFn* const forDpi = User32<GetSystemMetricsForDpiFn>("GetSystemMetricsForDpi");
  if (forDpi) return forDpi(index, static_cast<UINT>(dpi));
  return ::MulDiv(::GetSystemMetrics(index), dpi, OfSystem());
}

LOGFONTW Dpi::MessageFont(int dpi) {
  static SystemParametersInfoForDpiFn* const forDpi =
      User32<SystemParametersInfoForDpiFn>("SystemParametersInfoForDpi");
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof(metrics);
  if (forDpi && forDpi(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0, static_cast<UINT>(dpi))) {
    return metrics.lfMessageFont;
  }
  ::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0);
  metrics.lfMessageFont.lfHeight = ::MulDiv(metrics.lfMessageFont.lfHeight, dpi, OfSystem());
  return metrics.lfMessageFont;
}

void Dpi::AdjustWindowRect(RECT& rect, DWORD style, DWORD exStyle, int dpi) {
  static AdjustWindowRectExForDpiFn* const forDpi = User32<AdjustWindowRectExForDpiFn>("AdjustWindowRectExForDpi");
  if (forDpi && forDpi(&rect, style, FALSE, exStyle, static_cast<UINT>(dpi))) return;
  ::AdjustWindowRectEx(&rect, style, FALSE, exStyle);
}

}  // namespace ui
