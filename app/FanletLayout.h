#pragma once
// Layout helpers that both windows use: placing a component and the looks their buttons share.
#include "look/TFlatButton.h"
#include "look/Palette.h"
#include "ui/TWinControl.h"

namespace fanlet_layout {

// Creates a component owned by `owner` on `parent` at the given place and size (at 96 DPI).
template <class T>
T& Place(ui::TComponent& owner, const wchar_t* name, ui::TWinControl& parent, int left, int top, int width,
         int height) {
  T& c = ui::TComponent::Create<T>(owner, name);
  c.SetParent(&parent);
  c.SetLayoutBounds(left, top, width, height);
  return c;
}

// The text and glyph buttons: #EFE9E0 at rest and under the pointer, #D2D2C1 held down.
inline void TextButtonColours(look::TFlatButton& b) {
  b.SetColor(look::clFanletButton);
  b.ColorFocused = look::clFanletButton;
  b.ColorDown = look::clFanletPressed;
}

// A title strip's button: a white Marlett glyph on black, with the given shadow edge.
inline void SystemButtonLook(look::TFlatButton& b, const wchar_t* glyph, ui::TColor shadow) {
  b.SetCaption(glyph);
  b.ChangeFont([](ui::Font& f) {
    f.name = L"Marlett";
    f.charset = SYMBOL_CHARSET;
    f.height = -13;
    f.bold = true;
    f.color = ui::clWhite;
  });
  b.SetColor(ui::clBlack);
  b.ColorFocused = ui::clBlack;
  b.ColorDown = ui::clBlack;
  b.ColorBorder = ui::clBlack;
  b.ColorShadow = shadow;
}

}  // namespace fanlet_layout
