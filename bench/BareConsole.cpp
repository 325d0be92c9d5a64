// The simplest console program, built like fanlet.exe, as the start-up benchmark's yardstick for
// `fanlet.exe --version`: it writes one line to standard output and ends.
#include <windows.h>

int wmain() {
  static const char line[] = "bare console 1.0\r\n";
  DWORD written = 0;
  ::WriteFile(::GetStdHandle(STD_OUTPUT_HANDLE), line, sizeof line - 1, &written, nullptr);
  return 0;
}
