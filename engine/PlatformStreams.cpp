#include "engine/PlatformStreams.h"

#include <algorithm>

#include "platform/Unique.h"

namespace engine {

namespace {
constexpr std::wstring_view kMainStream = L"::$DATA";
// Streams are read in pieces of this size: any length, and each read checked.
constexpr DWORD kPiece = 1 << 20;

DWORD ReadWhole(HANDLE in, std::string& bytes) {
  bytes.clear();
  for (;;) {
    const size_t at = bytes.size();
    bytes.resize(at + kPiece);
    DWORD got = 0;
    if (!::ReadFile(in, bytes.data() + at, kPiece, &got, nullptr)) return ::GetLastError();
    bytes.resize(at + got);
    if (got == 0) return 0;
  }
}
}  // namespace

DWORD PlatformStreams::Read(const std::wstring& file, std::vector<NamedStream>& streams) {
  streams.clear();
  WIN32_FIND_STREAM_DATA data{};
  platform::UniqueFind find(::FindFirstStreamW(file.c_str(), FindStreamInfoStandard, &data, 0));
  // None listed: the file has no other stream, or its file system keeps none.
  if (!find) return 0;
  do {
    if (kMainStream == data.cStreamName) continue;
    NamedStream stream{data.cStreamName, {}};
    platform::UniqueFile in(::CreateFileW((file + stream.name).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                          nullptr, OPEN_EXISTING, 0, nullptr));
    if (!in) return ::GetLastError();
    if (const DWORD error = ReadWhole(in.get(), stream.bytes)) return error;
    streams.push_back(std::move(stream));
  } while (::FindNextStreamW(find.get(), &data));
  const DWORD error = ::GetLastError();
  return error == ERROR_HANDLE_EOF ? 0 : error;
}

DWORD PlatformStreams::Write(const platform::FileInFolder& copy, const NamedStream& stream) {
  platform::UniqueFile out;
  if (const DWORD error = copy.CreateStream(stream.name, out)) return error;
  const char* data = stream.bytes.data();
  for (size_t left = stream.bytes.size(); left > 0;) {
    DWORD put = 0;
    if (!::WriteFile(out.get(), data, static_cast<DWORD>(std::min<size_t>(left, kPiece)), &put, nullptr)) return ::GetLastError();
    if (put == 0) return ERROR_WRITE_FAULT;
    data += put;
    left -= put;
  }
  return 0;
}

}  // namespace engine
