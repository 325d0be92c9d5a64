#include "core/ProfileKeys.h"

#include <gtest/gtest.h>

namespace {

TEST(ProfileKeys, TheSystemsOwnAccountsAndBackupsAreNotUsers) {
  const struct { const wchar_t* key; bool user; } cases[] = {
      {L"S-1-5-18", false},
      {L"S-1-5-19", false},
      {L"s-1-5-20", false},
      {L"S-1-5-21-1004336348-1177238915-682003330-1001", true},
      {L"S-1-5-21-1004336348-1177238915-682003330-1001.bak", false},
      {L"S-1-5-21-1004336348-1177238915-682003330-1001.BAK", false},
      {L"S-1-5-180", true},   // only the whole name counts
      {L"S-1-5-18.x", true},
      {L"S-1-5-21-5-500", true},
      {L".bak", false},
      {L"bak", true},
      {L"", true},
  };
  for (const auto& c : cases) EXPECT_EQ(core::IsUserProfileKey(c.key), c.user) << std::wstring(c.key).size();
}

}  // namespace
