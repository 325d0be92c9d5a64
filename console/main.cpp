// fanlet.exe: the console program.
#include <string>
#include <vector>

#include "console/ConsoleProgram.h"
#include "platform/LibrarySearch.h"

int wmain(int argc, wchar_t** argv) {
  platform::SearchLibrariesInSystemFolderOnly();
  std::vector<std::wstring> args(argv + 1, argv + argc);
  return console::ConsoleProgram(std::move(args)).Run();
}
