#pragma once
#include <windows.h>

#include <string>

#include "ui/Colors.h"
#include "ui/Scoped.h"

namespace ui {

// A font description with a lazily created GDI font, made for the DPI of the window it is
// shown in.
class Font {
 public:
  std::wstring name = L"MS Sans Serif";
  int height = -11;  // pixels at 96 DPI; negative means character height
  bool bold = false;
  bool underline = false;
  BYTE charset = DEFAULT_CHARSET;
  TColor color = clWindowText;

  HFONT Handle() const;
  // Call after changing the description so the next Handle() builds the new font.
  void Changed() { handle_.reset(); }
  // The DPI the font is made for; its height is scaled to it.
  int Dpi() const { return dpi_; }
  void SetDpi(int dpi);
  Font& operator=(const Font& other);
  Font() = default;
  Font(const Font& other) { *this = other; }

 private:
  int dpi_ = 96;
  mutable UniqueFont handle_;
};

}  // namespace ui
