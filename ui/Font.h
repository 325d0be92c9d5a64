#pragma once
#include <windows.h>

#include <string>

#include "ui/Colors.h"
#include "ui/Scoped.h"

namespace ui {

// A font description with a lazily created GDI font.
class Font {
 public:
  std::wstring name = L"MS Sans Serif";
  int height = -11;  // pixels; negative means character height
  bool bold = false;
  bool underline = false;
  BYTE charset = DEFAULT_CHARSET;
  TColor color = clWindowText;

  HFONT Handle() const;
  // Call after changing the description so the next Handle() builds the new font.
  void Changed() { handle_.reset(); }
  Font& operator=(const Font& other);
  Font() = default;
  Font(const Font& other) { *this = other; }

 private:
  mutable UniqueFont handle_;
};

}  // namespace ui
