#include "engine/PlatformStreams.h"

#include "platform/Unique.h"

namespace engine {

namespace {
constexpr std::wstring_view kMainStream = L"::$DATA";
}

std::vector<NamedStream> PlatformStreams::Read(const std::wstring& file) {
  std::vector<NamedStream> streams;
  WIN32_FIND_STREAM_DATA data{};
  platform::UniqueFind find(::FindFirstStreamW(file.c_str(), FindStreamInfoStandard, &data, 0));
  if (!find) return streams;
  do {
    if (kMainStream == data.cStreamName) continue;
    NamedStream stream{data.cStreamName, {}};
    platform::UniqueFile in(::CreateFileW((file + stream.name).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                          nullptr, OPEN_EXISTING, 0, nullptr));
    if (!in) continue;
    stream.bytes.resize(static_cast<size_t>(data.StreamSize.QuadPart));
    DWORD got = 0;
    if (!stream.bytes.empty() && !::ReadFile(in.get(), stream.bytes.data(), static_cast<DWORD>(stream.bytes.size()), &got, nullptr))
      continue;
    stream.bytes.resize(got);
    streams.push_back(std::move(stream));
  } while (::FindNextStreamW(find.get(), &data));
  return streams;
}

DWORD PlatformStreams::Write(const std::wstring& file, const NamedStream& stream) {
  platform::UniqueFile out(::CreateFileW((file + stream.name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
  if (!out) return ::GetLastError();
  DWORD put = 0;
  if (!::WriteFile(out.get(), stream.bytes.data(), static_cast<DWORD>(stream.bytes.size()), &put, nullptr)) return ::GetLastError();
  return put == stream.bytes.size() ? 0 : ERROR_WRITE_FAULT;
}

}  // namespace engine
