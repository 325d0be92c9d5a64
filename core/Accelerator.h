#pragma once
// Captions with an accelerator: "&Run" shows "Run" with the R underlined; "&&" is a literal "&".
#include <string>
#include <string_view>

namespace core {

struct AcceleratedCaption {
  std::wstring text;         // the caption as shown, without the marking "&"
  std::size_t underline = std::wstring::npos;  // index in text of the underlined letter
};

AcceleratedCaption ParseAccelerator(std::wstring_view caption);

// True when the caption marks `ch` as its accelerator; letters compare without regard to case.
bool IsAccelerator(wchar_t ch, std::wstring_view caption);

}  // namespace core
