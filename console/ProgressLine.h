#pragma once
// The progress line at the foot of the console: shown only when standard error is a console,
// redrawn in place at most ten times a second, and taken away before other output is written.
#include <chrono>
#include <string>

#include "console/ConsoleStream.h"

namespace console {

class ProgressLine {
 public:
  explicit ProgressLine(ConsoleStream& stream) : stream_(stream) {}
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;

  bool Active() const { return stream_.IsConsole(); }
  // Shows the text unless the line was drawn less than a tenth of a second ago.
  void Update(const std::wstring& text);
  // Removes the line (before a line of output, and at the end).
  void Clear();

 private:
  ConsoleStream& stream_;
  size_t shown_ = 0;  // characters on the line now
  std::chrono::steady_clock::time_point last_{};
};

}  // namespace console
