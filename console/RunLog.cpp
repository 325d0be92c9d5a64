#include "console/RunLog.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>

namespace console {

namespace {

// "2026-12-16 14:02:33 +01:00": the local time with its distance from UTC, so that logs of
// machines in several time zones can be read side by side.
std::wstring LocalTimeText() {
  FILETIME utc{}, local{};
  ::GetSystemTimeAsFileTime(&utc);
  SYSTEMTIME shown{};
  if (!::FileTimeToLocalFileTime(&utc, &local) || !::FileTimeToSystemTime(&local, &shown)) return L"(unknown time)";
  const auto ticks = [](const FILETIME& t) {
    return static_cast<long long>((static_cast<unsigned long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime);
  };
  constexpr long long kTicksPerMinute = 60LL * 10000000LL;  // file times count 100 ns
  const long long minutes = (ticks(local) - ticks(utc)) / kTicksPerMinute;
  wchar_t text[64];
  std::swprintf(text, std::size(text), L"%04u-%02u-%02u %02u:%02u:%02u %lc%02lld:%02lld", shown.wYear, shown.wMonth,
                shown.wDay, shown.wHour, shown.wMinute, shown.wSecond, minutes < 0 ? L'-' : L'+',
                std::llabs(minutes) / 60, std::llabs(minutes) % 60);
  return text;
}

}  // namespace

std::uint32_t RunLog::Begin(std::wstring_view commandLine) {
  if (const std::uint32_t error = file_.Open(path_, Utf8File::Mode::Append)) return error;
  if (file_.WasEmpty()) file_.PutBytes("\xEF\xBB\xBF");
  file_.Put(L"== fanlet run started " + LocalTimeText() + L"\r\n");
  file_.Put(L"command line: " + std::wstring(commandLine) + L"\r\n");
  return file_.Flush();
}

void RunLog::Line(std::wstring_view text) {
  file_.Put(text);
  file_.Put(L"\r\n");
}

std::uint32_t RunLog::Finish(int exitCode) {
  file_.Put(L"exit code " + std::to_wstring(exitCode) + L"\r\n\r\n");
  return file_.Close();
}

}  // namespace console
