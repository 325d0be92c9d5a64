#pragma once
// JSON string literals for machine-readable output.
#include <string>
#include <string_view>

namespace core {

// `text` as a JSON string literal, quotes included. Quote, backslash and control characters are
// escaped; other characters stay as they are, except a lone UTF-16 surrogate (possible in a
// file name), which is written as its \u escape so that no name is lost in UTF-8 output.
std::wstring JsonString(std::wstring_view text);

}  // namespace core
