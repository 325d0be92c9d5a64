#include "ui/Font.h"

#include <cwchar>

#include "core/DpiScale.h"

namespace ui {

HFONT Font::Handle() const {
  if (!handle_) {
    LOGFONTW lf{};
    lf.lfHeight = core::ScaleToDpi(height, dpi_);
    lf.lfWeight = bold ? FW_BOLD : FW_NORMAL;
    lf.lfUnderline = underline ? TRUE : FALSE;
    lf.lfCharSet = charset;
    lf.lfOutPrecision = OUT_DEFAULT_PRECIS;
    lf.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    lf.lfQuality = DEFAULT_QUALITY;
    lf.lfPitchAndFamily = DEFAULT_PITCH;
    wcsncpy(lf.lfFaceName, name.c_str(), LF_FACESIZE - 1);
    handle_.reset(::CreateFontIndirectW(&lf));
  }
  return handle_.get();
}

void Font::SetDpi(int dpi) {
  if (dpi_ == dpi) return;
  dpi_ = dpi;
  handle_.reset();
}

Font& Font::operator=(const Font& other) {
  if (this != &other) {
    name = other.name;
    height = other.height;
    bold = other.bold;
    underline = other.underline;
    charset = other.charset;
    color = other.color;
    dpi_ = other.dpi_;
    handle_.reset();
  }
  return *this;
}

}  // namespace ui
