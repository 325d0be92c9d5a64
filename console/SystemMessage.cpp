#include "console/SystemMessage.h"

#include <windows.h>

#include "core/CopyOutcome.h"

namespace console {

std::wstring SystemMessage(std::uint32_t error) {
  // The program's own codes have texts of its own.
  if (const std::wstring_view own = core::ErrorText(error); !own.empty()) return std::wstring(own);
  wchar_t* buffer = nullptr;
  const DWORD length = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0,
      reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::wstring text(buffer != nullptr ? buffer : L"", length);
  if (buffer != nullptr) ::LocalFree(buffer);
  // The system's texts end in a line break; one line of output holds them.
  while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' ')) text.pop_back();
  for (wchar_t& c : text) {
    if (c == L'\r' || c == L'\n') c = L' ';
  }
  return text;
}

}  // namespace console
