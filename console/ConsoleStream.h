#pragma once
// One of the process's standard output handles, written the way its reader expects: through the
// wide console API when it is a console (any name shows, whatever the code page), as UTF-8 when
// it is redirected to a file or a pipe.
#include <windows.h>

#include <chrono>
#include <string>
#include <string_view>

namespace console {

class ConsoleStream {
 public:
  // STD_OUTPUT_HANDLE or STD_ERROR_HANDLE; the handle is the process's and stays open.
  explicit ConsoleStream(DWORD standardHandle);
  ~ConsoleStream() { Flush(); }
  ConsoleStream(const ConsoleStream&) = delete;
  ConsoleStream& operator=(const ConsoleStream&) = delete;

  bool IsConsole() const { return console_; }
  // Columns of the console's window (80 when redirected or unknown).
  int Width() const;

  void Write(std::wstring_view text);
  // The text and a CR LF.
  void WriteLine(std::wstring_view text);
  // Redirected output is gathered and written in blocks; this writes what is gathered.
  void Flush();

 private:
  HANDLE handle_;
  bool console_ = false;
  bool broken_ = false;  // the reader went away: further output is dropped, not retried
  std::string pending_;
  std::chrono::steady_clock::time_point lastFlush_;
};

}  // namespace console
