#include "platform/ProfileList.h"

#include <windows.h>

#include "core/Paths.h"
#include "core/ProfileKeys.h"
#include "platform/Unique.h"

namespace platform {

namespace {

constexpr wchar_t kListPath[] = L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\ProfileList";
constexpr wchar_t kValue[] = L"ProfileImagePath";

std::wstring TypeName(DWORD type) {
  switch (type) {
    case REG_BINARY: return L"REG_BINARY";
    case REG_DWORD: return L"REG_DWORD";
    case REG_QWORD: return L"REG_QWORD";
    case REG_MULTI_SZ: return L"REG_MULTI_SZ";
    case REG_NONE: return L"REG_NONE";
    default: return L"type " + std::to_wstring(type);
  }
}

// The folder of one account's key, or the problem with it in `entry`.
void ReadFolder(HKEY account, ProfileEntry& entry) {
  std::wstring data;
  DWORD type = 0;
  DWORD bytes = 0;
  LSTATUS status = ::RegQueryValueExW(account, kValue, nullptr, &type, nullptr, &bytes);
  for (;;) {
    if (status == ERROR_FILE_NOT_FOUND) {
      entry.problem = L"the entry has no ProfileImagePath";
      return;
    }
    if (status != ERROR_SUCCESS && status != ERROR_MORE_DATA) {
      entry.problem = L"its ProfileImagePath cannot be read (error " + std::to_wstring(status) + L")";
      return;
    }
    if (type != REG_SZ && type != REG_EXPAND_SZ) {
      entry.problem = L"its ProfileImagePath is " + TypeName(type) + L", not a text (REG_SZ or REG_EXPAND_SZ)";
      return;
    }
    if (bytes / sizeof(wchar_t) > core::kLongestPath + 1) {
      entry.problem = L"its ProfileImagePath is longer than a path can be (" + std::to_wstring(bytes / sizeof(wchar_t)) +
                      L" characters)";
      return;
    }
    if (status == ERROR_SUCCESS && !data.empty()) break;
    // One character more than asked for, so that the text ends in a terminator however it is stored.
    data.assign(bytes / sizeof(wchar_t) + 1, L'\0');
    bytes = static_cast<DWORD>((data.size() - 1) * sizeof(wchar_t));
    status = ::RegQueryValueExW(account, kValue, nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &bytes);
  }
  // The text ends at its first terminator, whether it holds one or not.
  data.resize(std::wstring_view(data.c_str()).size());
  if (type == REG_EXPAND_SZ) {
    std::wstring expanded(data.size() + 64, L'\0');
    for (;;) {
      const DWORD need = ::ExpandEnvironmentStringsW(data.c_str(), expanded.data(), static_cast<DWORD>(expanded.size()));
      if (need == 0) {
        entry.problem = L"its ProfileImagePath cannot be expanded (error " + std::to_wstring(::GetLastError()) + L")";
        return;
      }
      if (need > core::kLongestPath + 1) {
        entry.problem = L"its ProfileImagePath, expanded, is longer than a path can be (" + std::to_wstring(need - 1) +
                        L" characters)";
        return;
      }
      if (need <= expanded.size()) {
        expanded.resize(need - 1);
        break;
      }
      expanded.assign(need, L'\0');
    }
    data = std::move(expanded);
  }
  if (data.empty()) {
    entry.problem = L"its ProfileImagePath is empty";
    return;
  }
  entry.folder = std::move(data);
}

}  // namespace

const wchar_t* ProfileList::KeyName() {
  return L"HKLM\\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\ProfileList";
}

ProfileList ProfileList::Read() {
  ProfileList list;
  HKEY opened = nullptr;
  LSTATUS status = ::RegOpenKeyExW(HKEY_LOCAL_MACHINE, kListPath, 0, KEY_READ | KEY_WOW64_64KEY, &opened);
  if (status != ERROR_SUCCESS) {
    list.error = static_cast<std::uint32_t>(status);
    return list;
  }
  const UniqueKey root(opened);
  for (DWORD index = 0;; ++index) {
    wchar_t name[256];  // the longest key name there is, and its terminator
    DWORD length = static_cast<DWORD>(std::size(name));
    status = ::RegEnumKeyExW(root.get(), index, name, &length, nullptr, nullptr, nullptr, nullptr);
    if (status == ERROR_NO_MORE_ITEMS) break;
    if (status != ERROR_SUCCESS) {
      list.error = static_cast<std::uint32_t>(status);
      break;
    }
    const std::wstring_view keyName(name, length);
    if (!core::IsUserProfileKey(keyName)) continue;
    ProfileEntry entry;
    entry.key = std::wstring(KeyName()) + L"\\" + std::wstring(keyName);
    HKEY account = nullptr;
    status = ::RegOpenKeyExW(root.get(), name, 0, KEY_QUERY_VALUE | KEY_WOW64_64KEY, &account);
    if (status != ERROR_SUCCESS) {
      entry.problem = L"the entry cannot be opened (error " + std::to_wstring(status) + L")";
    } else {
      const UniqueKey held(account);
      ReadFolder(held.get(), entry);
    }
    list.entries.push_back(std::move(entry));
  }
  return list;
}

}  // namespace platform
