#pragma once
// The --log file: a readable record of each run appended to it, for whoever reads what happened
// later: when the run began, its command line, every outcome line as printed without -q, the
// summary and the exit code. UTF-8, with its mark only at the head of a new file.
#include <cstdint>
#include <string>
#include <string_view>

#include "console/Utf8File.h"

namespace console {

class RunLog {
 public:
  explicit RunLog(std::wstring path) : path_(std::move(path)) {}
  RunLog(const RunLog&) = delete;
  RunLog& operator=(const RunLog&) = delete;

  // Opens the file for appending and writes the record's head at once, so that a log that cannot be
  // written is known before anything is done; 0 or the platform's error code.
  std::uint32_t Begin(std::wstring_view commandLine);
  void Line(std::wstring_view text);
  // Ends the record with the exit code and closes the file; 0, or the first error met since Begin.
  std::uint32_t Finish(int exitCode);

 private:
  std::wstring path_;
  Utf8File file_;
};

}  // namespace console
