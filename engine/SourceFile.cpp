#include "engine/SourceFile.h"

#include <winternl.h>

#include <algorithm>
#include <optional>

#include "core/CopyOutcome.h"
#include "core/Paths.h"
#include "platform/FileSystem.h"

namespace engine {

namespace {
// Times, size and attributes in one request.
struct NetworkOpenInfo {
  LARGE_INTEGER CreationTime, LastAccessTime, LastWriteTime, ChangeTime, AllocationSize, EndOfFile;
  ULONG FileAttributes;
};
DWORD QueryNetworkOpen(HANDLE file, NetworkOpenInfo& info) {
  IO_STATUS_BLOCK io{};
  constexpr auto kFileNetworkOpenInformation = static_cast<FILE_INFORMATION_CLASS>(34);
  const NTSTATUS status = ::NtQueryInformationFile(file, &io, &info, sizeof(info), kFileNetworkOpenInformation);
  return status < 0 ? ::RtlNtStatusToDosError(status) : 0;
}
}  // namespace

DWORD SourceFile::Open(const std::wstring& path, StreamAccess& streams) {
  // Others may read it meanwhile, but not change it: every copy of the run is the same.
  const std::wstring verbatim = platform::VerbatimPath(path);
  if (verbatim.empty()) return ERROR_BAD_PATHNAME;
  file_.reset(::CreateFileW(verbatim.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                            FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (!file_) return ::GetLastError();
  BY_HANDLE_FILE_INFORMATION info;
  if (!::GetFileInformationByHandle(file_.get(), &info)) return ::GetLastError();
  if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return ERROR_ACCESS_DENIED;
  size_ = static_cast<std::uint64_t>(info.nFileSizeHigh) << 32 | info.nFileSizeLow;
  attributes_ = info.dwFileAttributes;
  lastWrite_ = info.ftLastWriteTime;
  volume_ = info.dwVolumeSerialNumber;
  index_ = static_cast<std::uint64_t>(info.nFileIndexHigh) << 32 | info.nFileIndexLow;
  NetworkOpenInfo times{};
  if (const DWORD error = QueryNetworkOpen(file_.get(), times)) return error;
  changeTime_ = times.ChangeTime.QuadPart;
  inMemory_ = size_ <= kInMemoryLimit;
  if (inMemory_) {
    bytes_.resize(static_cast<size_t>(size_));
    for (DWORD got = 0, n = 0; got < bytes_.size(); got += n) {
      if (!::ReadFile(file_.get(), bytes_.data() + got, static_cast<DWORD>(bytes_.size()) - got, &n, nullptr)) return ::GetLastError();
      if (n == 0) return ERROR_HANDLE_EOF;
    }
  } else {
    mapping_.reset(::CreateFileMappingW(file_.get(), nullptr, PAGE_READONLY, 0, 0, nullptr));
    if (!mapping_) return ::GetLastError();
    first_.reset(::MapViewOfFile(mapping_.get(), FILE_MAP_READ, 0, 0, static_cast<SIZE_T>(std::min(size_, kWindow))));
    if (!first_) return ::GetLastError();
  }
  return streams.Read(verbatim, streams_);
}

DWORD SourceFile::CheckUnchanged() const {
  NetworkOpenInfo now{};
  if (const DWORD error = QueryNetworkOpen(file_.get(), now)) return error;
  const bool same = static_cast<std::uint64_t>(now.EndOfFile.QuadPart) == size_ && now.ChangeTime.QuadPart == changeTime_ &&
                    now.LastWriteTime.LowPart == lastWrite_.dwLowDateTime &&
                    static_cast<DWORD>(now.LastWriteTime.HighPart) == lastWrite_.dwHighDateTime;
  return same ? 0 : core::kErrorSourceChanged;
}

DWORD SourceFile::Map(std::uint64_t offset, Window& window) const {
  window.size = static_cast<std::size_t>(std::min(size_ - offset, kWindow));
  if (offset == 0) {
    window.data = static_cast<const char*>(first_.get());
    return 0;
  }
  window.owned.reset(::MapViewOfFile(mapping_.get(), FILE_MAP_READ, static_cast<DWORD>(offset >> 32), static_cast<DWORD>(offset), window.size));
  if (!window.owned) return ::GetLastError();
  window.data = static_cast<const char*>(window.owned.get());
  return 0;
}

bool SourceFile::IsSameFile(const platform::FileInFolder& other) const {
  // The index was learnt as the entry was opened; the volume is asked only when it matches.
  if (other.Index() != index_) return false;
  // Undecided counts as the same, so the entry is left alone.
  BY_HANDLE_FILE_INFORMATION info;
  if (!::GetFileInformationByHandle(other.Handle(), &info)) return true;
  return info.dwVolumeSerialNumber == volume_ && (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32 | info.nFileIndexLow) == index_;
}

}  // namespace engine
