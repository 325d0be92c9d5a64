#include "console/CsvText.h"

namespace core {

std::wstring CsvField(std::wstring_view text) {
  const bool quote = text.find_first_of(L",\"\r\n") != std::wstring_view::npos ||
                     (!text.empty() && (text.front() == L' ' || text.back() == L' '));
  if (!quote) return std::wstring(text);
  std::wstring out = L"\"";
  for (wchar_t c : text) {
    if (c == L'"') out += L'"';
    out += c;
  }
  out += L'"';
  return out;
}

}  // namespace core
