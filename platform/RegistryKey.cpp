#include "platform/RegistryKey.h"

#include <vector>

#include "platform/Exception.h"

namespace platform {

namespace {
[[noreturn]] void RaiseForValue(const wchar_t* what, const std::wstring& name) {
  throw Exception(std::wstring(what) + L" '" + name + L"'", "ERegistryException");
}

bool IsText(DWORD type) { return type == REG_SZ || type == REG_EXPAND_SZ; }
}  // namespace

RegistryKey RegistryKey::Create(HKEY parent, const std::wstring& path, REGSAM access) {
  HKEY key = nullptr;
  if (!parent || ::RegCreateKeyExW(parent, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, access, nullptr, &key,
                                   nullptr) != ERROR_SUCCESS) {
    return {};
  }
  return RegistryKey(key);
}

RegistryKey RegistryKey::Open(HKEY parent, const std::wstring& path, REGSAM access) {
  HKEY key = nullptr;
  if (!parent || ::RegOpenKeyExW(parent, path.c_str(), 0, access, &key) != ERROR_SUCCESS) return {};
  return RegistryKey(key);
}

std::optional<std::wstring> RegistryKey::ReadText(const std::wstring& name) const {
  DWORD type = REG_NONE, size = 0;
  // A value that cannot even be looked at counts as missing.
  if (::RegQueryValueExW(Handle(), name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  if (!IsText(type)) RaiseForValue(L"Invalid data type for", name);
  if (size == 0) return std::wstring();
  // Another program may change the value between the two calls; take its new size then.
  for (int attempt = 0; attempt < 8; ++attempt) {
    std::vector<wchar_t> buffer(size / sizeof(wchar_t) + 2, L'\0');
    DWORD got = static_cast<DWORD>((buffer.size() - 1) * sizeof(wchar_t));
    const LSTATUS r =
        ::RegQueryValueExW(Handle(), name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()), &got);
    if (r == ERROR_MORE_DATA) {
      size = got;
      continue;
    }
    if (r != ERROR_SUCCESS) break;
    if (!IsText(type)) RaiseForValue(L"Invalid data type for", name);
    std::wstring text(buffer.data(), got / sizeof(wchar_t));
    if (const size_t nul = text.find(L'\0'); nul != std::wstring::npos) text.resize(nul);
    return text;
  }
  RaiseForValue(L"Failed to get data for", name);
}

void RegistryKey::WriteText(const std::wstring& name, const std::wstring& text) const {
  const size_t bytes = (text.size() + 1) * sizeof(wchar_t);
  if (bytes > 0x7fffffff ||
      ::RegSetValueExW(Handle(), name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                       static_cast<DWORD>(bytes)) != ERROR_SUCCESS) {
    RaiseForValue(L"Failed to set data for", name);
  }
}

}  // namespace platform
