#include "core/NamePattern.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(MatchesPattern, StarAndQuestionMarkOverTheWholeName) {
  const struct { const wchar_t* name; const wchar_t* pattern; bool matches; } cases[] = {
      {L"", L"", true},
      {L"", L"*", true},
      {L"", L"?", false},
      {L"a", L"", false},
      {L"anna", L"anna", true},
      {L"anna", L"ann", false},
      {L"anna", L"annas", false},
      {L"anna", L"a*", true},
      {L"anna", L"*a", true},
      {L"anna", L"*n*", true},
      {L"anna", L"*x*", false},
      {L"anna", L"a??a", true},
      {L"anna", L"a?a", false},
      {L"anna", L"**a**", true},
      {L"abcabd", L"*abd", true},   // the first "ab" is a false start
      {L"abcabc", L"*abd", false},
      {L"mississippi", L"m*iss*ppi", true},
      {L"mississippi", L"m*iss*x", false},
      {L"a.b", L"*.*", true},
      {L"ab", L"*.*", false},       // no old short-name rules: "*.*" needs a dot
      {L"Anna", L"anna", false},    // case is folded by the caller
      {L"\x65e5\x672c", L"?\x672c", true},
  };
  for (const auto& c : cases) EXPECT_EQ(core::MatchesPattern(c.name, c.pattern), c.matches) << c.name << L" ~ " << c.pattern;
}

TEST(MatchesPattern, ManyStarsOnALongNameStayQuick) {
  const std::wstring name(20000, L'a');
  EXPECT_FALSE(core::MatchesPattern(name, L"*a*a*a*a*a*a*a*a*a*a*b"));
  EXPECT_TRUE(core::MatchesPattern(name + L"b", L"*a*a*a*a*a*a*a*a*a*a*b"));
}

}  // namespace
