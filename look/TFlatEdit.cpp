#include "look/TFlatEdit.h"

#include <algorithm>

#include "core/DpiScale.h"
#include "ui/TForm.h"
#include "ui/TScreen.h"

namespace look {

using namespace ui;

TFlatEdit::TFlatEdit(TComponent* owner, std::wstring name) : TWinControl(owner, std::move(name)) {
  SetTabStop(true);
  SetParentColor(true);
}

void TFlatEdit::GetCreateParams(CreateParams& params) {
  TWinControl::GetCreateParams(params);
  params.className = L"EDIT";
  params.style = WS_CHILD | ES_AUTOHSCROLL | (Visible() ? WS_VISIBLE : 0);
  params.exStyle = 0;
}

void TFlatEdit::CreateWnd() {
  // No length limit: the system's EDIT stops typed and pasted text at 30,000 characters.
  ::SendMessageW(Handle(), EM_SETLIMITTEXT, 0, 0);
}

std::wstring TFlatEdit::Text() const {
  if (!Handle()) return Caption();
  const int n = ::GetWindowTextLengthW(Handle());
  std::wstring text(static_cast<size_t>(n) + 1, L'\0');
  const int got = ::GetWindowTextW(Handle(), text.data(), n + 1);
  text.resize(static_cast<size_t>(got > 0 ? got : 0));
  return text;
}

void TFlatEdit::SetText(const std::wstring& text) {
  TControl::SetCaption(text);
  if (Handle()) ::SetWindowTextW(Handle(), text.c_str());
}

std::vector<Property> TFlatEdit::Properties() {
  Property text;
  text.name = L"Text";
  text.getText = [this] { return Text(); };
  text.setText = [this](const std::wstring& v) { SetText(v); };
  return {text};
}

bool TFlatEdit::Describe(AccessibleInfo& info) const {
  info.role = ROLE_SYSTEM_TEXT;
  info.value = Text();
  info.state = STATE_SYSTEM_FOCUSABLE;
  return true;
}

void TFlatEdit::ParentColorChanged() {
  if (!ParentColor() || !Parent()) return;
  TControl::ParentColorChanged();
  ColorFlat = Parent()->Color();
  RedrawFrame();
}

HBRUSH TFlatEdit::CtlColor(HDC dc) {
  const COLORREF back = ColorToRGB(BackColor());
  ::SetBkColor(dc, back);
  ::SetTextColor(dc, ColorToRGB(GetFont().color));
  backBrush_.reset(::CreateSolidBrush(back));
  return backBrush_.get();
}

void TFlatEdit::SetHighlighted(bool on) {
  if (highlighted_ == on) return;
  highlighted_ = on;
  RedrawFrame();
  if (Handle()) ::InvalidateRect(Handle(), nullptr, TRUE);
}

void TFlatEdit::UpdateHighlight() {
  // While the box loses the focus, the focus is on its way to the window named by the message.
  HWND focus = losingFocus_ ? nextFocus_ : ::GetFocus();
  const bool focused = Handle() && focus == Handle();
  bool hover = false;
  if (mouseIn_ && Screen->ActiveForm()) {
    const bool ours = focus && ::GetWindowThreadProcessId(focus, nullptr) == ::GetCurrentThreadId();
    hover = !ours || dynamic_cast<TFlatEdit*>(TWinControl::FromHandle(focus)) == nullptr;
  }
  SetHighlighted(focused || hover);
}

void TFlatEdit::MouseEnter() {
  mouseIn_ = true;
  UpdateHighlight();
}

void TFlatEdit::MouseLeave() {
  mouseIn_ = false;
  UpdateHighlight();
}

void TFlatEdit::RedrawFrame() {
  if (!Handle()) return;
  ::RedrawWindow(Handle(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_ERASE);
}

void TFlatEdit::DoEnter() {
  // The whole text is selected whenever the box receives the focus other than by a click.
  if (!mouseFocus_) ::SendMessageW(Handle(), EM_SETSEL, 0, -1);
  UpdateHighlight();
}

void TFlatEdit::DoExit() { UpdateHighlight(); }

RECT TFlatEdit::FrameWidths() const {
  const int frame = Scale(kFrame);
  int lineHeight = 0;
  {
    UniqueMemDc dc(::CreateCompatibleDC(nullptr));
    ScopedSelect font(dc.get(), GetFont().Handle());
    TEXTMETRICW tm{};
    if (::GetTextMetricsW(dc.get(), &tm)) lineHeight = tm.tmHeight;
  }
  const int bottom = std::clamp(Height() - frame - lineHeight, core::LineWidthAtDpi(Dpi()), frame);
  return {frame, frame, frame, bottom};
}

void TFlatEdit::ScaleChanged() {
  TWinControl::ScaleChanged();
  // The frame's thickness changed with the DPI: the text area is measured again.
  if (Handle()) {
    ::SetWindowPos(Handle(), nullptr, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  }
}

void TFlatEdit::PaintFrame(HDC dc) {
  RECT r{0, 0, Width(), Height()};
  UniqueBrush border(::CreateSolidBrush(ColorToRGB(ColorBorder)));
  const int line = core::LineWidthAtDpi(Dpi());
  for (int i = 0; i < line; ++i) {
    ::FrameRect(dc, &r, border.get());
    ::InflateRect(&r, -1, -1);
  }
  UniqueBrush inner(::CreateSolidBrush(ColorToRGB(BackColor())));
  for (int i = line; i < Scale(kFrame); ++i) {
    ::FrameRect(dc, &r, inner.get());
    ::InflateRect(&r, -1, -1);
  }
}

LRESULT TFlatEdit::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_NCCALCSIZE: {
      auto* r = reinterpret_cast<RECT*>(lp);
      const RECT frame = FrameWidths();
      r->left += frame.left;
      r->top += frame.top;
      r->right -= frame.right;
      r->bottom -= frame.bottom;
      return 0;
    }
    case WM_NCPAINT: {
      ScopedWindowDc dc(Handle());
      PaintFrame(dc.get());
      return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      mouseFocus_ = true;
      const LRESULT r = TWinControl::HandleMessage(msg, wp, lp);
      mouseFocus_ = false;
      return r;
    }
    case WM_KILLFOCUS: {
      losingFocus_ = true;
      nextFocus_ = reinterpret_cast<HWND>(wp);
      const LRESULT r = TWinControl::HandleMessage(msg, wp, lp);
      losingFocus_ = false;
      return r;
    }
    case WM_PRINT: {
      // Draws the box with its frame into a bitmap (a snapshot, a test): the frame here, the
      // text area by the system's control, inside the frame.
      HDC dc = reinterpret_cast<HDC>(wp);
      if (lp & PRF_NONCLIENT) PaintFrame(dc);
      if (lp & PRF_CLIENT) {
        const int saved = ::SaveDC(dc);
        const RECT frame = FrameWidths();
        POINT old;
        ::OffsetViewportOrgEx(dc, frame.left, frame.top, &old);
        ::IntersectClipRect(dc, 0, 0, Width() - frame.left - frame.right, Height() - frame.top - frame.bottom);
        DefaultHandler(WM_PRINTCLIENT, wp, PRF_CLIENT | PRF_ERASEBKGND);
        ::RestoreDC(dc, saved);
      }
      return 0;
    }
    default:
      break;
  }
  return TWinControl::HandleMessage(msg, wp, lp);
}

}  // namespace look
