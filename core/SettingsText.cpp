#include "core/SettingsText.h"

#include <climits>
#include <cstdio>
#include <cwchar>

#include "core/Text.h"

namespace core {

int StrToIntDef(std::wstring_view text, int def) {
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == L'+' || text[i] == L'-')) {
    negative = text[i] == L'-';
    ++i;
  }
  if (i == text.size()) return def;
  // Accumulate as a negative number: its range includes INT_MIN.
  long long value = 0;
  for (; i < text.size(); ++i) {
    const wchar_t c = text[i];
    if (c < L'0' || c > L'9') return def;
    value = value * 10 - (c - L'0');
    if (value < static_cast<long long>(INT_MIN)) return def;
  }
  if (!negative) {
    value = -value;
    if (value > INT_MAX) return def;
  }
  return static_cast<int>(value);
}

namespace {
bool IsSeparator(wchar_t c) { return c == L' ' || c == L','; }
}  // namespace

std::wstring_view PositionWord(std::wstring_view text, int n) {
  size_t i = 0;
  for (int word = 1; i < text.size(); ++word) {
    while (i < text.size() && IsSeparator(text[i])) ++i;
    const size_t start = i;
    while (i < text.size() && !IsSeparator(text[i])) ++i;
    if (start == i) break;
    if (word == n) return text.substr(start, i - start);
  }
  return {};
}

Position4 ParsePosition(std::wstring_view text, const Position4& defaults) {
  Position4 p{};
  for (int k = 0; k < 4; ++k) p[k] = StrToIntDef(PositionWord(text, k + 1), defaults[k]);
  return p;
}

std::wstring FormatPosition(const Position4& p) {
  wchar_t buffer[64];
  std::swprintf(buffer, 64, L"%d,%d,%d,%d", p[0], p[1], p[2], p[3]);
  return buffer;
}

std::optional<bool> ParseBoolean(std::wstring_view text) {
  if (SameText(text, L"False")) return false;
  if (SameText(text, L"True")) return true;
  return std::nullopt;
}

std::wstring BooleanText(bool value) { return value ? L"True" : L"False"; }

std::optional<StoredPropName> SplitStoredProp(std::wstring_view entry) {
  const size_t dot = entry.find(L'.');
  if (dot == std::wstring_view::npos) return std::nullopt;
  StoredPropName name{Trim(entry.substr(0, dot)), Trim(entry.substr(dot + 1))};
  if (name.component.empty() || name.property.empty()) return std::nullopt;
  return name;
}

std::wstring StoredValueName(std::wstring_view component, std::wstring_view property) {
  std::wstring name(component);
  name += L'_';
  name += property;
  return name;
}

std::wstring ScreenSizeTag(int width, int height) {
  wchar_t buffer[32];
  std::swprintf(buffer, 32, L"(%dx%d)", width, height);
  return buffer;
}

ShowState ShowStateFromShowCmd(int showCmd, ShowState start) {
  switch (showCmd) {
    case 1:
    case 5:
    case 9:
      return ShowState::Normal;
    case 2:
    case 6:
    case 7:
      return ShowState::Minimized;
    case 3:
      return ShowState::Maximized;
    default:
      return start;
  }
}

std::optional<int> CheckedAdd(int origin, int size) {
  const long long sum = static_cast<long long>(origin) + size;
  if (sum > INT_MAX || sum < INT_MIN) return std::nullopt;
  return static_cast<int>(sum);
}

}  // namespace core
