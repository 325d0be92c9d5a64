#include "core/Accelerator.h"

#include <cwctype>

namespace core {

AcceleratedCaption ParseAccelerator(std::wstring_view caption) {
  AcceleratedCaption out;
  for (std::size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] == L'&' && i + 1 < caption.size()) {
      ++i;
      if (caption[i] != L'&' && out.underline == std::wstring::npos) out.underline = out.text.size();
    }
    out.text += caption[i];
  }
  return out;
}

bool IsAccelerator(wchar_t ch, std::wstring_view caption) {
  const AcceleratedCaption parsed = ParseAccelerator(caption);
  if (parsed.underline == std::wstring::npos) return false;
  return std::towupper(static_cast<wint_t>(parsed.text[parsed.underline])) == std::towupper(static_cast<wint_t>(ch));
}

}  // namespace core
