// Stands in for a program that the shell starts: writes its second argument to the file named
// by its first (UTF-16), through a temporary file, so that a reader never sees half of it.
#include <windows.h>

#include <cstdio>
#include <string>

int wmain(int argc, wchar_t** argv) {
  if (argc < 3) return 2;
  const std::wstring target = argv[1];
  const std::wstring partial = target + L".partial";
  FILE* f = _wfopen(partial.c_str(), L"wb");
  if (!f) return 3;
  fwrite(argv[2], sizeof(wchar_t), wcslen(argv[2]), f);
  fclose(f);
  return ::MoveFileExW(partial.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING) ? 0 : 4;
}
