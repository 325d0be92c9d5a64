#pragma once
// A list of start folders as a file or standard input delivers it: one folder per line.
#include <string>
#include <string_view>
#include <vector>

namespace core {

// The start folders in the bytes of a list. The text is UTF-16 when it begins with a UTF-16 byte
// order mark (as Windows PowerShell writes files), else UTF-8 (with or without its mark). Lines
// end in LF or CR LF; blanks and tabs around a line are dropped (they are invisible in a list and
// no folder reachable by path ends in a blank); empty lines and lines whose first other character
// is "#" are ignored.
std::vector<std::wstring> StartListLines(std::string_view bytes);

}  // namespace core
