#include "console/ConsoleStream.h"

#include "console/Utf8.h"

namespace console {

namespace {
// Redirected output goes out at least this often and whenever this much has gathered, so that a
// tool watching the output sees it while the run goes on.
constexpr size_t kBlock = 16 * 1024;
constexpr auto kFlushEvery = std::chrono::milliseconds(500);
// The width assumed where there is no console window to ask.
constexpr int kDefaultWidth = 80;
// The most handed to one write call: the console's own buffer is limited, and a pipe's reader
// takes big writes in pieces anyway.
constexpr size_t kConsolePiece = 8192;
constexpr size_t kFilePiece = 1 << 20;
}  // namespace

ConsoleStream::ConsoleStream(DWORD standardHandle)
    : handle_(::GetStdHandle(standardHandle)), lastFlush_(std::chrono::steady_clock::now()) {
  DWORD mode = 0;
  console_ = handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE && ::GetConsoleMode(handle_, &mode);
}

int ConsoleStream::Width() const {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!console_ || !::GetConsoleScreenBufferInfo(handle_, &info)) return kDefaultWidth;
  const int width = info.srWindow.Right - info.srWindow.Left + 1;
  return width > 0 ? width : kDefaultWidth;
}

void ConsoleStream::Write(std::wstring_view text) {
  if (broken_ || handle_ == nullptr || handle_ == INVALID_HANDLE_VALUE) return;
  if (console_) {
    while (!text.empty()) {
      DWORD written = 0;
      const DWORD chunk = static_cast<DWORD>(std::min(text.size(), kConsolePiece));
      if (!::WriteConsoleW(handle_, text.data(), chunk, &written, nullptr) || written == 0) {
        broken_ = true;
        return;
      }
      text.remove_prefix(written);
    }
    return;
  }
  pending_ += core::ToUtf8(text);
  const auto now = std::chrono::steady_clock::now();
  if (pending_.size() >= kBlock || now - lastFlush_ >= kFlushEvery) Flush();
}

void ConsoleStream::WriteLine(std::wstring_view text) {
  Write(text);
  Write(L"\r\n");
}

void ConsoleStream::Flush() {
  lastFlush_ = std::chrono::steady_clock::now();
  std::string_view rest(pending_);
  while (!rest.empty() && !broken_) {
    DWORD written = 0;
    const DWORD chunk = static_cast<DWORD>(std::min(rest.size(), kFilePiece));
    if (!::WriteFile(handle_, rest.data(), chunk, &written, nullptr) || written == 0) {
      broken_ = true;
      break;
    }
    rest.remove_prefix(written);
  }
  pending_.clear();
}

}  // namespace console
