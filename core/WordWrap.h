#pragma once
// Word wrapping of hint texts by a measure of the text's width, so that the same lines size the
// window and are drawn in it.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace core {

using TextMeasure = std::function<int(std::wstring_view)>;

// Breaks `text` into lines no wider than `width` where it can: a line break (CR LF, or a lone
// CR or LF) always starts a new line; otherwise lines break at blanks, and the blanks at a
// break are dropped. A word wider than `width` stands alone on its line, unbroken. Every other
// character, "&" included, is text.
std::vector<std::wstring> WrapText(std::wstring_view text, int width, const TextMeasure& measure);

// The width of the widest line.
int WidestLine(const std::vector<std::wstring>& lines, const TextMeasure& measure);

}  // namespace core
