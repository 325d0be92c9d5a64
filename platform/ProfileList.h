#pragma once
// The machine's list of user profiles as the registry keeps it: one key per account under
// HKLM\SOFTWARE\Microsoft\Windows NT\CurrentVersion\ProfileList, its folder in ProfileImagePath.
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// One account's entry.
struct ProfileEntry {
  std::wstring key;      // the account's key, "HKLM\...\ProfileList\S-1-5-21-..."
  std::wstring folder;   // ProfileImagePath, environment variables expanded; empty when `problem` is set
  std::wstring problem;  // why the entry names no folder, in words; empty when it does
};

class ProfileList {
 public:
  // The list's key as it is shown.
  static const wchar_t* KeyName();
  // Every entry whose key stands for a user's own profile (core::IsUserProfileKey), in the
  // registry's order.
  static ProfileList Read();

  std::uint32_t error = 0;  // the platform's code when the list itself could not be read
  std::vector<ProfileEntry> entries;
};

}  // namespace platform
