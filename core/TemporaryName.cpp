#include "core/TemporaryName.h"

namespace core {

namespace {
constexpr std::wstring_view kPrefix = L"~QENFanlet-";
constexpr std::wstring_view kSuffix = L".tmp";
constexpr size_t kMaxDigits = 10;  // enough for any 32-bit slot
}  // namespace

std::wstring TemporaryName(std::uint32_t slot) {
  std::wstring out(kPrefix);
  out += std::to_wstring(slot);
  out += kSuffix;
  return out;
}

std::optional<std::uint32_t> TemporarySlot(std::wstring_view name) {
  if (name.size() <= kPrefix.size() + kSuffix.size() || name.substr(0, kPrefix.size()) != kPrefix ||
      name.substr(name.size() - kSuffix.size()) != kSuffix)
    return std::nullopt;
  const std::wstring_view digits = name.substr(kPrefix.size(), name.size() - kPrefix.size() - kSuffix.size());
  if (digits.size() > kMaxDigits || (digits.size() > 1 && digits[0] == L'0')) return std::nullopt;
  std::uint64_t value = 0;
  for (wchar_t c : digits) {
    if (c < L'0' || c > L'9') return std::nullopt;
    value = value * 10 + static_cast<std::uint64_t>(c - L'0');
  }
  if (value > 0xffffffffu) return std::nullopt;
  return static_cast<std::uint32_t>(value);
}

}  // namespace core
