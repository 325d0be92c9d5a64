#include "console/StartListSource.h"

#include <windows.h>

#include "console/Utf8.h"
#include "platform/Unique.h"

namespace console {

namespace {

// Read at a time.
constexpr size_t kPiece = 64 * 1024;
constexpr size_t kConsolePiece = 4096;

// Reads to the end; a pipe whose writer has gone ends there too.
StartListSource ReadAll(HANDLE handle) {
  StartListSource source;
  char buffer[kPiece];
  for (;;) {
    DWORD got = 0;
    if (!::ReadFile(handle, buffer, sizeof buffer, &got, nullptr)) {
      const DWORD error = ::GetLastError();
      if (error != ERROR_BROKEN_PIPE && error != ERROR_HANDLE_EOF) source.error = error;
      break;
    }
    if (got == 0) break;
    source.bytes.append(buffer, got);
  }
  return source;
}

// Typed at the console: read as wide text (names outside the code page stay whole) up to
// Ctrl+Z or the end of input.
StartListSource ReadConsole(HANDLE handle) {
  std::wstring text;
  wchar_t buffer[kConsolePiece];
  for (;;) {
    DWORD got = 0;
    if (!::ReadConsoleW(handle, buffer, static_cast<DWORD>(std::size(buffer)), &got, nullptr) || got == 0) break;
    std::wstring_view piece(buffer, got);
    constexpr wchar_t kEndOfInput = L'\x1a';  // Ctrl+Z
    const size_t end = piece.find(kEndOfInput);
    text.append(piece.substr(0, end));
    if (end != std::wstring_view::npos) break;
  }
  return StartListSource{core::ToUtf8(text), 0};
}

}  // namespace

StartListSource StartListSource::Read(const std::wstring& name) {
  if (name == L"-") {
    const HANDLE input = ::GetStdHandle(STD_INPUT_HANDLE);
    if (input == nullptr || input == INVALID_HANDLE_VALUE) return StartListSource{{}, ERROR_INVALID_HANDLE};
    DWORD mode = 0;
    return ::GetConsoleMode(input, &mode) ? ReadConsole(input) : ReadAll(input);
  }
  platform::UniqueFile file(::CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return StartListSource{{}, ::GetLastError()};
  return ReadAll(file.get());
}

}  // namespace console
