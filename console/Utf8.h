#pragma once
// UTF-8 for text that leaves or enters the program as bytes (redirected output, reports, lists
// of folders). Wide text is taken as UTF-16 code units, as the platform delivers it, on every
// platform the core is built for.
#include <string>
#include <string_view>

namespace core {

// UTF-8 of UTF-16 text; a lone surrogate (possible in a file name) becomes U+FFFD.
std::string ToUtf8(std::wstring_view text);

// UTF-16 of UTF-8 bytes; each malformed sequence becomes U+FFFD.
std::wstring FromUtf8(std::string_view bytes);

}  // namespace core
