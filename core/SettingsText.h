#pragma once
// Text forms of the remembered settings: numbers, window positions, Booleans, the stored-property
// list and the screen-size tag. Registry data is outside input: every parser here accepts any text
// and falls back to the caller's defaults. No Windows headers here.
#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace core {

// A decimal integer: an optional sign and at least one digit, nothing else, within the range of
// int. Anything else (blanks, hexadecimal, an empty text, an overflow) gives `def`.
int StrToIntDef(std::wstring_view text, int def);

// Word `n` (counted from 1) of a text whose words are separated by runs of blanks and commas;
// empty when the text has fewer words.
std::wstring_view PositionWord(std::wstring_view text, int n);

// Four numbers of a stored position ("%d,%d,%d,%d"); a missing or non-numeric word takes
// its default.
using Position4 = std::array<int, 4>;
Position4 ParsePosition(std::wstring_view text, const Position4& defaults);
std::wstring FormatPosition(const Position4& p);

// "True" or "False" without regard to case; any other text is no Boolean.
std::optional<bool> ParseBoolean(std::wstring_view text);
std::wstring BooleanText(bool value);

// "Component.Property", split at the first "." and trimmed; both parts must be non-empty.
struct StoredPropName {
  std::wstring component;
  std::wstring property;
};
std::optional<StoredPropName> SplitStoredProp(std::wstring_view entry);
// The registry value name of a stored property: "Component_Property".
std::wstring StoredValueName(std::wstring_view component, std::wstring_view property);

// "(1024x768)": appended to a position's value name, so that each screen size keeps its own.
std::wstring ScreenSizeTag(int width, int height);

enum class ShowState { Normal, Minimized, Maximized };
// The show state a stored show command asks for: 1, 5, 9 normal; 2, 6, 7 minimised; 3 maximised;
// anything else keeps `start`.
ShowState ShowStateFromShowCmd(int showCmd, ShowState start);

// `origin + size`, or nothing when the sum lies outside the range of int (a position stored
// at the far end of the range gives no rectangle at all).
std::optional<int> CheckedAdd(int origin, int size);

}  // namespace core
