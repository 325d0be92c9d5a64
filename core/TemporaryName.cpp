#include "core/TemporaryName.h"

namespace core {

namespace {
constexpr std::wstring_view kPrefix = L"~QENFanlet-";
constexpr std::wstring_view kSuffix = L".tmp";
constexpr wchar_t kDigits[] = L"0123456789abcdef";

void AppendHex(std::wstring& out, std::uint64_t value, int digits) {
  for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) out += kDigits[(value >> shift) & 0xF];
}

std::optional<std::uint64_t> ParseHex(std::wstring_view text) {
  std::uint64_t value = 0;
  for (wchar_t c : text) {
    int digit;
    if (c >= L'0' && c <= L'9') digit = c - L'0';
    else if (c >= L'a' && c <= L'f') digit = c - L'a' + 10;
    else return std::nullopt;
    value = value << 4 | static_cast<std::uint64_t>(digit);
  }
  return value;
}
}  // namespace

std::wstring TemporaryName(const TemporaryOwner& owner, std::uint32_t serial) {
  std::wstring out(kPrefix);
  AppendHex(out, owner.processId, 8);
  out += L'-';
  AppendHex(out, owner.processCreated, 16);
  out += L'-';
  AppendHex(out, serial, 8);
  out += kSuffix;
  return out;
}

std::optional<TemporaryOwner> TemporaryNameOwner(std::wstring_view name) {
  constexpr size_t kLength = kPrefix.size() + 8 + 1 + 16 + 1 + 8 + kSuffix.size();
  if (name.size() != kLength || name.substr(0, kPrefix.size()) != kPrefix || name.substr(kLength - kSuffix.size()) != kSuffix)
    return std::nullopt;
  const std::wstring_view body = name.substr(kPrefix.size(), 8 + 1 + 16 + 1 + 8);
  if (body[8] != L'-' || body[25] != L'-') return std::nullopt;
  const auto pid = ParseHex(body.substr(0, 8));
  const auto created = ParseHex(body.substr(9, 16));
  const auto serial = ParseHex(body.substr(26, 8));
  if (!pid || !created || !serial) return std::nullopt;
  return TemporaryOwner{static_cast<std::uint32_t>(*pid), *created};
}

}  // namespace core
