#include "app/FanletForm.h"

#include "core/DpiScale.h"
#include "ui/Scoped.h"

TFanletForm::TFanletForm(ui::TComponent* owner, std::wstring name) : TForm(owner, std::move(name)) {
  OnPaint = [this](ui::TComponent& s) { FormPaint(s); };
  OnActivate = [this](ui::TComponent& s) { FormActivate(s); };
  OnDeactivate = [this](ui::TComponent& s) { FormDeactivate(s); };
}

void TFanletForm::FormPaint(ui::TComponent&) {
  // The one-pixel outline on the outermost ring (rings, at a higher DPI); the hollow brush
  // leaves the inside alone.
  HDC dc = Canvas();
  ui::ScopedSelect pen(dc, ::GetStockObject(BLACK_PEN));
  ui::ScopedSelect brush(dc, ::GetStockObject(HOLLOW_BRUSH));
  for (int i = 0; i < core::LineWidthAtDpi(Dpi()); ++i) ::Rectangle(dc, i, i, Width() - i, Height() - i);
}

void TFanletForm::FormActivate(ui::TComponent&) { ::InvalidateRect(Handle(), nullptr, FALSE); }

void TFanletForm::FormDeactivate(ui::TComponent&) { ::InvalidateRect(Handle(), nullptr, FALSE); }

void TFanletForm::ActivationMessage(WPARAM wParam) {
  switch (LOWORD(wParam)) {
    case WA_INACTIVE: FormDeactivate(*this); break;
    case WA_ACTIVE:
    case WA_CLICKACTIVE: FormActivate(*this); break;
    default: break;
  }
}

LRESULT TFanletForm::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_ACTIVATE) ActivationMessage(wp);
  return TForm::HandleMessage(msg, wp, lp);
}
