#pragma once
// Name patterns with "*" (any run of characters, none included) and "?" (exactly one).
#include <string_view>

namespace core {

// Whether the whole name matches the pattern, character for character apart from the wildcards.
// Case is the caller's business: fold both sides first where it should not count.
bool MatchesPattern(std::wstring_view name, std::wstring_view pattern);

}  // namespace core
