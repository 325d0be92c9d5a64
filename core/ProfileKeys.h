#pragma once
// Which keys of the machine's list of user profiles stand for a user's own profile.
#include <string_view>

namespace core {

// False for the system's own accounts (S-1-5-18 LocalSystem, S-1-5-19 LocalService, S-1-5-20
// NetworkService), whose profiles are the system's, and for a key the system keeps as a backup of
// another account's entry (named after it with ".bak", any case): its folder is that account's.
bool IsUserProfileKey(std::wstring_view keyName);

}  // namespace core
