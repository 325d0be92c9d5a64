#include "engine/TemporaryFile.h"

#include <winternl.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "core/TemporaryName.h"

namespace engine {

namespace {
bool SetDeleteOnClose(HANDLE file, bool remove) {
  FILE_DISPOSITION_INFO info{static_cast<BOOLEAN>(remove)};
  return ::SetFileInformationByHandle(file, FileDispositionInfo, &info, sizeof(info));
}

// A rename and a new link take the same description of the new name.
std::vector<unsigned char> NewName(const std::wstring& nativeTarget, bool replace) {
  const size_t nameBytes = nativeTarget.size() * sizeof(wchar_t);
  std::vector<unsigned char> buffer(sizeof(FILE_RENAME_INFO) + nameBytes);
  auto* info = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
  info->ReplaceIfExists = replace;
  info->RootDirectory = nullptr;
  info->FileNameLength = static_cast<DWORD>(nameBytes);
  std::memcpy(info->FileName, nativeTarget.data(), nameBytes);
  return buffer;
}
}  // namespace

TemporaryFile::~TemporaryFile() {
  if (!file_ || published_) return;
  if (readOnly_) {
    // A read-only file cannot be deleted: take the bit off first.
    FILE_BASIC_INFO basic{};
    basic.FileAttributes = FILE_ATTRIBUTE_NORMAL;
    ::SetFileInformationByHandle(file_.get(), FileBasicInfo, &basic, sizeof(basic));
  }
  if (kind_ == Kind::Linked) return;  // deleted as the handle closes
  if (!SetDeleteOnClose(file_.get(), true)) {
    file_.reset();
    ::DeleteFileW(path_.c_str());
  }
}

DWORD TemporaryFile::Create(const std::wstring& folder, const StaleTemporaries& stale) {
  const DWORD flags = kind_ == Kind::Linked ? FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE : FILE_ATTRIBUTE_NORMAL;
  // A linked file lets its second name be removed (CanLink); nobody may read or write it.
  const DWORD share = kind_ == Kind::Linked ? FILE_SHARE_DELETE : 0;
  bool swept = false;
  std::uint32_t slot = 0;
  for (int attempt = 0; slot < kSlots && attempt < 2 * static_cast<int>(kSlots); ++attempt) {
    path_ = folder + core::TemporaryName(slot);
    file_.reset(::CreateFileW(path_.c_str(), GENERIC_WRITE | DELETE, share, nullptr, CREATE_NEW, flags, nullptr));
    if (file_) break;
    const DWORD error = ::GetLastError();
    if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) return error;
    switch (stale.Remove(path_)) {
      case StaleTemporaries::Probe::Removed:
        // A run ended part-way here: clear its other leftovers too, once (rare).
        if (!swept) stale.Sweep(folder);
        swept = true;
        break;  // and the slot is tried again
      case StaleTemporaries::Probe::Vanished: break;
      case StaleTemporaries::Probe::Kept: ++slot; break;
    }
  }
  return file_ ? 0 : ERROR_FILE_EXISTS;
}

DWORD TemporaryFile::Protect() {
  if (kind_ == Kind::Renamed && !SetDeleteOnClose(file_.get(), true)) return ::GetLastError();
  return 0;
}

DWORD TemporaryFile::Finish(DWORD attributes, const FILETIME& lastWrite) {
  FILE_BASIC_INFO basic{};
  basic.LastWriteTime.LowPart = lastWrite.dwLowDateTime;
  basic.LastWriteTime.HighPart = static_cast<LONG>(lastWrite.dwHighDateTime);
  basic.FileAttributes = attributes & ~(FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_COMPRESSED |
                                        FILE_ATTRIBUTE_ENCRYPTED | FILE_ATTRIBUTE_SPARSE_FILE);
  if (basic.FileAttributes == 0) basic.FileAttributes = FILE_ATTRIBUTE_NORMAL;
  if (!::SetFileInformationByHandle(file_.get(), FileBasicInfo, &basic, sizeof(basic))) return ::GetLastError();
  readOnly_ = basic.FileAttributes & FILE_ATTRIBUTE_READONLY;
  // Kept from here on; the rename follows at once, so a process ended in between is the only
  // way a temporary file stays behind (a later run removes it).
  if (kind_ == Kind::Renamed && !SetDeleteOnClose(file_.get(), false)) return ::GetLastError();
  return 0;
}

DWORD TemporaryFile::AddName(const std::wstring& nativeName, bool replace) {
  std::vector<unsigned char> info = NewName(nativeName, replace);
  IO_STATUS_BLOCK io{};
  constexpr auto kFileLinkInformation = static_cast<FILE_INFORMATION_CLASS>(11);
  const NTSTATUS status = ::NtSetInformationFile(file_.get(), &io, info.data(), static_cast<ULONG>(info.size()), kFileLinkInformation);
  return status < 0 ? ::RtlNtStatusToDosError(status) : 0;
}

DWORD TemporaryFile::LinkTo(const std::wstring& nativeTarget, bool replace) {
  if (const DWORD error = AddName(nativeTarget, replace)) return error;
  published_ = true;
  file_.reset();
  return 0;
}

bool TemporaryFile::CanLink(const std::wstring& nativeFolder) {
  const std::wstring folder = path_.substr(0, path_.find_last_of(L"\\/") + 1);
  for (std::uint32_t slot = 0; slot < kSlots; ++slot) {
    const std::wstring name = core::TemporaryName(slot);
    if (folder + name == path_) continue;
    const DWORD error = AddName(nativeFolder + name, false);
    if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS) continue;
    if (error) return false;
    // The second name goes as it closes; a process ended before that leaves a stale one.
    platform::UniqueFile second(::CreateFileW((folder + name).c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                              nullptr, OPEN_EXISTING, FILE_FLAG_DELETE_ON_CLOSE | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    return true;
  }
  return false;
}

DWORD TemporaryFile::RenameTo(const std::wstring& nativeTarget, bool replace) {
  std::vector<unsigned char> info = NewName(nativeTarget, replace);
  if (!::SetFileInformationByHandle(file_.get(), FileRenameInfo, info.data(), static_cast<DWORD>(info.size()))) return ::GetLastError();
  published_ = true;
  file_.reset();
  return 0;
}

}  // namespace engine
