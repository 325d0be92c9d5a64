#include "ui/MessageDlg.h"

#include <windows.h>

#include <algorithm>

#include "ui/Scoped.h"
#include "ui/TApplication.h"

namespace ui {

namespace {

// Control ids as in the system's own message box, so tools that read message boxes read ours.
constexpr int kTextId = 0xFFFF;
constexpr int kIconId = 20;

// Layout in pixels (the program is not DPI-aware).
constexpr int kMargin = 12;
constexpr int kIconSize = 32;
constexpr int kGap = 12;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 23;

// The system's message box does not break a word wider than the box (a long path makes it
// wider than the screen) and places itself by its own rule; this box wraps every text and
// sits in the middle of the screen.
constexpr UINT kTextFormat = DT_LEFT | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX | DT_EDITCONTROL;
constexpr DWORD kTextStyle = SS_LEFT | SS_NOPREFIX | SS_EDITCONTROL;

struct Box {
  const std::wstring& text;
  const std::wstring& caption;
  HICON icon;
  HFONT font;
};

void Layout(HWND dlg, const Box& box) {
  const int screenW = ::GetSystemMetrics(SM_CXSCREEN), screenH = ::GetSystemMetrics(SM_CYSCREEN);
  RECT text{0, 0, screenW / 2, 0};
  {
    ScopedGetDc dc(dlg);
    ScopedSelect font(dc.get(), box.font);
    ::DrawTextW(dc.get(), box.text.c_str(), -1, &text, kTextFormat | DT_CALCRECT);
  }
  const int textW = text.right, textH = text.bottom;
  const int iconW = box.icon ? kIconSize + kGap : 0;
  const int bodyH = std::max(box.icon ? kIconSize : 0, textH);
  const int clientW = std::max(kMargin + iconW + textW + kMargin, kMargin + kButtonWidth + kMargin);
  const int clientH = kMargin + bodyH + kGap + kButtonHeight + kMargin;

  const HINSTANCE inst = ::GetModuleHandleW(nullptr);
  if (box.icon) {
    HWND icon = ::CreateWindowExW(0, L"STATIC", nullptr, WS_CHILD | WS_VISIBLE | SS_ICON, kMargin, kMargin, kIconSize,
                                  kIconSize, dlg, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kIconId)), inst, nullptr);
    ::SendMessageW(icon, STM_SETICON, reinterpret_cast<WPARAM>(box.icon), 0);
  }
  HWND label = ::CreateWindowExW(0, L"STATIC", box.text.c_str(), WS_CHILD | WS_VISIBLE | kTextStyle, kMargin + iconW,
                                 kMargin + (bodyH - textH) / 2, textW, textH, dlg,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(kTextId)), inst, nullptr);
  ::SendMessageW(label, WM_SETFONT, reinterpret_cast<WPARAM>(box.font), FALSE);
  HWND ok = ::CreateWindowExW(0, L"BUTTON", L"OK", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON,
                              (clientW - kButtonWidth) / 2, clientH - kMargin - kButtonHeight, kButtonWidth, kButtonHeight,
                              dlg, reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDOK)), inst, nullptr);
  ::SendMessageW(ok, WM_SETFONT, reinterpret_cast<WPARAM>(box.font), FALSE);
  ::SendMessageW(dlg, DM_SETDEFID, IDOK, 0);

  RECT frame{0, 0, clientW, clientH};
  ::AdjustWindowRectEx(&frame, static_cast<DWORD>(::GetWindowLongW(dlg, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(::GetWindowLongW(dlg, GWL_EXSTYLE)));
  const int w = frame.right - frame.left, h = frame.bottom - frame.top;
  ::SetWindowTextW(dlg, box.caption.c_str());
  ::SetWindowPos(dlg, nullptr, (screenW - w) / 2, (screenH - h) / 2, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
  ::SetFocus(ok);
}

INT_PTR CALLBACK BoxProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_INITDIALOG:
      Layout(dlg, *reinterpret_cast<const Box*>(lp));
      return FALSE;  // the focus is set
    case WM_COMMAND:
      // OK is the default and the cancel button: Enter, Escape and the close box all end here.
      if (LOWORD(wp) == IDOK || LOWORD(wp) == IDCANCEL) ::EndDialog(dlg, IDOK);
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace

TModalResult MessageDlg(const std::wstring& text, TMsgDlgType type, TMsgDlgButtons, int) {
  struct Kind {
    const wchar_t* caption;
    const wchar_t* icon;
  };
  static const Kind kinds[] = {
      {L"Warning", IDI_WARNING},
      {L"Error", IDI_ERROR},
      {L"Information", IDI_INFORMATION},
      {L"Confirmation", IDI_QUESTION},
      {nullptr, nullptr},
  };
  const Kind& kind = kinds[type];
  const std::wstring caption = kind.caption ? kind.caption : Application->Title();

  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof(metrics);
  ::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0);
  UniqueFont font(::CreateFontIndirectW(&metrics.lfMessageFont));
  const Box box{text, caption, kind.icon ? ::LoadIconW(nullptr, kind.icon) : nullptr, font.get()};

  // An empty dialog; Layout adds the controls once their sizes are known.
  struct alignas(4) Template {
    DLGTEMPLATE dlg;
    WORD menu, windowClass, title;
  } tpl{};
  tpl.dlg.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
  tpl.dlg.dwExtendedStyle = WS_EX_DLGMODALFRAME;

  HWND owner = ::GetActiveWindow();
  if (!owner) owner = Application->Handle();
  ::DialogBoxIndirectParamW(::GetModuleHandleW(nullptr), &tpl.dlg, owner, &BoxProc, reinterpret_cast<LPARAM>(&box));
  return mrOk;
}

}  // namespace ui
