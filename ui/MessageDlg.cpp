#include "ui/MessageDlg.h"

#include <windows.h>

#include <algorithm>

#include "core/DpiScale.h"
#include "ui/Dpi.h"
#include "ui/Scoped.h"
#include "ui/TApplication.h"

namespace ui {

namespace {

// Control ids as in the system's own message box, so tools that read message boxes read ours.
constexpr int kTextId = 0xFFFF;
constexpr int kIconId = 20;

// Layout in pixels at 96 DPI, scaled to the box's DPI.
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
  const wchar_t* icon;  // a system icon, or null
  // Made for the box's DPI once it exists; they live as long as the box.
  UniqueFont font;
  UniqueIcon ownIcon;
};

// The system icon at the size icons have at `dpi`: the shared one when that is the system's size.
HICON IconAt(Box& box, int dpi) {
  if (!box.icon) return nullptr;
  const int size = Dpi::SystemMetric(SM_CXICON, dpi);
  if (size == ::GetSystemMetrics(SM_CXICON)) return ::LoadIconW(nullptr, box.icon);
  box.ownIcon.reset(static_cast<HICON>(::LoadImageW(nullptr, box.icon, IMAGE_ICON, size, size, 0)));
  return box.ownIcon ? box.ownIcon.get() : ::LoadIconW(nullptr, box.icon);
}

void Layout(HWND dlg, Box& box) {
  const int dpi = Dpi::OfWindow(dlg);
  const auto scale = [dpi](int v) { return core::ScaleToDpi(v, dpi); };
  const int margin = scale(kMargin), iconSize = scale(kIconSize), gap = scale(kGap);
  const int buttonWidth = scale(kButtonWidth), buttonHeight = scale(kButtonHeight);
  LOGFONTW message = Dpi::MessageFont(dpi);
  box.font.reset(::CreateFontIndirectW(&message));
  const HICON icon = IconAt(box, dpi);

  const int screenW = ::GetSystemMetrics(SM_CXSCREEN), screenH = ::GetSystemMetrics(SM_CYSCREEN);
  RECT text{0, 0, screenW / 2, 0};
  {
    ScopedGetDc dc(dlg);
    ScopedSelect font(dc.get(), box.font.get());
    ::DrawTextW(dc.get(), box.text.c_str(), -1, &text, kTextFormat | DT_CALCRECT);
  }
  const int textW = text.right, textH = text.bottom;
  const int iconW = icon ? iconSize + gap : 0;
  const int bodyH = std::max(icon ? iconSize : 0, textH);
  const int clientW = std::max(margin + iconW + textW + margin, margin + buttonWidth + margin);
  const int clientH = margin + bodyH + gap + buttonHeight + margin;

  const HINSTANCE inst = ::GetModuleHandleW(nullptr);
  if (icon) {
    HWND iconWnd = ::CreateWindowExW(0, L"STATIC", nullptr, WS_CHILD | WS_VISIBLE | SS_ICON, margin, margin, iconSize,
                                     iconSize, dlg, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kIconId)), inst, nullptr);
    ::SendMessageW(iconWnd, STM_SETICON, reinterpret_cast<WPARAM>(icon), 0);
  }
  HWND label = ::CreateWindowExW(0, L"STATIC", box.text.c_str(), WS_CHILD | WS_VISIBLE | kTextStyle, margin + iconW,
                                 margin + (bodyH - textH) / 2, textW, textH, dlg,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(kTextId)), inst, nullptr);
  ::SendMessageW(label, WM_SETFONT, reinterpret_cast<WPARAM>(box.font.get()), FALSE);
  HWND ok = ::CreateWindowExW(0, L"BUTTON", L"OK", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON,
                              (clientW - buttonWidth) / 2, clientH - margin - buttonHeight, buttonWidth, buttonHeight,
                              dlg, reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDOK)), inst, nullptr);
  ::SendMessageW(ok, WM_SETFONT, reinterpret_cast<WPARAM>(box.font.get()), FALSE);
  ::SendMessageW(dlg, DM_SETDEFID, IDOK, 0);

  RECT frame{0, 0, clientW, clientH};
  Dpi::AdjustWindowRect(frame, static_cast<DWORD>(::GetWindowLongW(dlg, GWL_STYLE)),
                        static_cast<DWORD>(::GetWindowLongW(dlg, GWL_EXSTYLE)), dpi);
  const int w = frame.right - frame.left, h = frame.bottom - frame.top;
  ::SetWindowTextW(dlg, box.caption.c_str());
  ::SetWindowPos(dlg, nullptr, (screenW - w) / 2, (screenH - h) / 2, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
  ::SetFocus(ok);
}

INT_PTR CALLBACK BoxProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_INITDIALOG:
      Layout(dlg, *reinterpret_cast<Box*>(lp));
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

  Box box{text, caption, kind.icon, {}, {}};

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
