// The simplest window program, built like QENFanlet.exe, as the start-up benchmark's yardstick:
// one class, one window of the main window's size in the middle of the screen, a message loop.
// Alt+C closes it, as it closes QENFanlet.
#include <windows.h>

namespace {

LRESULT CALLBACK WndProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_SYSCHAR:
      if (wp == L'c' || wp == L'C') {
        ::DestroyWindow(wnd);
        return 0;
      }
      break;
    case WM_DESTROY:
      ::PostQuitMessage(0);
      return 0;
    default:
      break;
  }
  return ::DefWindowProcW(wnd, msg, wp, lp);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = &WndProc;
  wc.hInstance = instance;
  wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = L"BareWindow";
  if (!::RegisterClassW(&wc)) return 1;
  const int w = 362, h = 203;
  HWND wnd = ::CreateWindowW(L"BareWindow", L"Bare window", WS_POPUP | WS_BORDER,
                             (::GetSystemMetrics(SM_CXSCREEN) - w) / 2, (::GetSystemMetrics(SM_CYSCREEN) - h) / 2, w,
                             h, nullptr, nullptr, instance, nullptr);
  if (!wnd) return 1;
  ::ShowWindow(wnd, show);
  ::UpdateWindow(wnd);
  MSG msg;
  while (::GetMessageW(&msg, nullptr, 0, 0) > 0) {
    ::TranslateMessage(&msg);
    ::DispatchMessageW(&msg);
  }
  return static_cast<int>(msg.wParam);
}
