#include "look/TFlatPanel.h"

#include "core/DpiScale.h"
#include "ui/Scoped.h"

namespace look {

using namespace ui;

TFlatPanel::TFlatPanel(TComponent* owner, std::wstring name) : TWinControl(owner, std::move(name)) {
  SetParentColor(true);
}

void TFlatPanel::Paint(HDC dc) {
  const int w = Width(), h = Height();
  RECT r{0, 0, w, h};
  UniqueBrush face(::CreateSolidBrush(ColorToRGB(Color())));
  ::FillRect(dc, &r, face.get());
  UniqueBrush light(::CreateSolidBrush(ColorToRGB(ColorHighLight)));
  UniqueBrush shadow(::CreateSolidBrush(ColorToRGB(ColorShadow)));
  const int line = core::LineWidthAtDpi(Dpi());
  RECT top{0, 0, w, line}, left{0, 0, line, h}, bottom{0, h - line, w, h}, right{w - line, 0, w, h};
  ::FillRect(dc, &top, light.get());
  ::FillRect(dc, &left, light.get());
  ::FillRect(dc, &bottom, shadow.get());
  ::FillRect(dc, &right, shadow.get());
}

}  // namespace look
