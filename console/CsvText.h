#pragma once
// CSV fields as spreadsheet programs and CSV readers expect them.
#include <string>
#include <string_view>

namespace core {

// `text` as one CSV field: quoted, with quotes doubled, when it holds a comma, a quote, a line
// break or a blank at either end; as it stands otherwise.
std::wstring CsvField(std::wstring_view text);

}  // namespace core
