#include "platform/FolderListing.h"

#include <winternl.h>

#include <cstring>

#include "platform/NtCalls.h"

extern "C" NTSTATUS NTAPI NtQueryDirectoryFile(HANDLE file, HANDLE event, PIO_APC_ROUTINE apc, PVOID context, PIO_STATUS_BLOCK io,
                                               PVOID buffer, ULONG length, FILE_INFORMATION_CLASS infoClass, BOOLEAN single,
                                               PUNICODE_STRING name, BOOLEAN restart);

namespace platform {

namespace {
// Large reads: the listing is the run's only pass over the folder.
constexpr size_t kBuffer = 64 * 1024;
constexpr auto kFileFullDirectoryInformation = static_cast<FILE_INFORMATION_CLASS>(2);
constexpr NTSTATUS kNoMoreFiles = static_cast<NTSTATUS>(0x80000006L);
constexpr NTSTATUS kNoSuchFile = static_cast<NTSTATUS>(0xC000000FL);

// FILE_FULL_DIR_INFORMATION: no short names, which cost the file system a lookup each.
struct Entry {
  ULONG NextEntryOffset;
  ULONG FileIndex;
  LARGE_INTEGER CreationTime, LastAccessTime, LastWriteTime, ChangeTime, EndOfFile, AllocationSize;
  ULONG FileAttributes;
  ULONG FileNameLength;
  ULONG EaSize;
  WCHAR FileName[1];
};
}  // namespace

FolderListing::FolderListing(const HeldFolder& folder) : folder_(folder.Handle()), buffer_(kBuffer) {}

bool FolderListing::Fetch() {
  IO_STATUS_BLOCK io{};
  const NTSTATUS status = ::NtQueryDirectoryFile(folder_, nullptr, nullptr, nullptr, &io, buffer_.data(), static_cast<ULONG>(buffer_.size()),
                                                 kFileFullDirectoryInformation, FALSE, nullptr, !started_);
  started_ = true;
  if (status == kNoMoreFiles || status == kNoSuchFile) return false;
  if (status < 0) {
    error_ = nt::ErrorOf(status);
    return false;
  }
  if (io.Information == 0) return false;
  at_ = 0;
  fetched_ = true;
  return true;
}

bool FolderListing::Next() {
  if (ended_) return false;
  if (fetched_) {
    ULONG next = 0;  // the entry's first field
    std::memcpy(&next, buffer_.data() + at_, sizeof(next));
    if (next != 0) {
      at_ += next;
    } else {
      fetched_ = false;
    }
  }
  if (!fetched_ && !Fetch()) {
    ended_ = true;
    return false;
  }
  const auto* entry = reinterpret_cast<const Entry*>(buffer_.data() + at_);
  attributes_ = entry->FileAttributes;
  name_ = std::wstring_view(entry->FileName, entry->FileNameLength / sizeof(wchar_t));
  return true;
}

}  // namespace platform
