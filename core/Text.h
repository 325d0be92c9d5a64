#pragma once
// Small text rules shared by the whole program. No Windows headers here.
#include <string>
#include <string_view>

namespace core {

// Removes the characters with codes 0 to 32 from both ends.
std::wstring Trim(std::wstring_view text);

// Compares two texts without regard to the case of ASCII letters.
bool SameText(std::wstring_view a, std::wstring_view b);

// The text of an error box: the message, with "." appended when its last
// character sorts after "." (a letter does, a quote or a full stop does not).
std::wstring ErrorBoxText(std::wstring_view message);

}  // namespace core
