#include "core/ProfileKeys.h"

#include "core/Text.h"

namespace core {

bool IsUserProfileKey(std::wstring_view keyName) {
  for (std::wstring_view system : {L"S-1-5-18", L"S-1-5-19", L"S-1-5-20"}) {
    if (SameText(keyName, system)) return false;
  }
  constexpr std::wstring_view kBackup = L".bak";
  return !(keyName.size() >= kBackup.size() && SameText(keyName.substr(keyName.size() - kBackup.size()), kBackup));
}

}  // namespace core
