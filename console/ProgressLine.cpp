#include "console/ProgressLine.h"

namespace console {

namespace {
constexpr auto kInterval = std::chrono::milliseconds(100);
}  // namespace

void ProgressLine::Update(const std::wstring& text) {
  if (!Active()) return;
  const auto now = std::chrono::steady_clock::now();
  if (last_ != std::chrono::steady_clock::time_point{} && now - last_ < kInterval) return;
  last_ = now;
  // One column short of the width: writing the last column would wrap the cursor to a new line.
  std::wstring line = text.substr(0, static_cast<size_t>(std::max(stream_.Width() - 1, 1)));
  const size_t length = line.size();
  if (length < shown_) line.append(shown_ - length, L' ');
  stream_.Write(L"\r" + line + L"\r");
  shown_ = length;
}

void ProgressLine::Clear() {
  if (!Active() || shown_ == 0) return;
  stream_.Write(L"\r" + std::wstring(shown_, L' ') + L"\r");
  shown_ = 0;
}

}  // namespace console
