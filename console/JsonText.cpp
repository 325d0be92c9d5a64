#include "console/JsonText.h"

namespace core {

namespace {

void AppendEscape(std::wstring& out, unsigned unit) {
  static const wchar_t kHex[] = L"0123456789abcdef";
  out += L"\\u";
  for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(unit >> shift) & 0xF];
}

bool IsHigh(unsigned u) { return u >= 0xD800 && u <= 0xDBFF; }
bool IsLow(unsigned u) { return u >= 0xDC00 && u <= 0xDFFF; }

}  // namespace

std::wstring JsonString(std::wstring_view text) {
  std::wstring out;
  out.reserve(text.size() + 2);
  out += L'"';
  for (size_t i = 0; i < text.size(); ++i) {
    const unsigned u = static_cast<unsigned>(text[i]) & 0xFFFF;
    switch (u) {
      case L'"': out += L"\\\""; continue;
      case L'\\': out += L"\\\\"; continue;
      case L'\n': out += L"\\n"; continue;
      case L'\r': out += L"\\r"; continue;
      case L'\t': out += L"\\t"; continue;
      case L'\b': out += L"\\b"; continue;
      case L'\f': out += L"\\f"; continue;
      default: break;
    }
    if (u < 0x20 || u == 0x7F) {
      AppendEscape(out, u);
    } else if (IsHigh(u) && i + 1 < text.size() && IsLow(static_cast<unsigned>(text[i + 1]) & 0xFFFF)) {
      out += text[i];
      out += text[++i];
    } else if (IsHigh(u) || IsLow(u)) {
      AppendEscape(out, u);
    } else {
      out += text[i];
    }
  }
  out += L'"';
  return out;
}

}  // namespace core
