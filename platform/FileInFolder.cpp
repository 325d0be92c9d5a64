#include "platform/FileInFolder.h"

#include <algorithm>

#include "platform/NtCalls.h"

namespace platform {

DWORD FileInFolder::Open(const HeldFolder& folder, std::wstring_view name, ACCESS_MASK access, DWORD share) {
  file_.reset();
  kind_ = Kind::File;
  attributes_ = 0;
  index_ = 0;
  size_ = 0;
  if (!HeldFolder::IsEntryName(name)) return ERROR_INVALID_NAME;
  HANDLE opened = nullptr;
  if (const DWORD error = nt::Open(folder.Handle(), name, access | FILE_READ_ATTRIBUTES, share, FILE_OPEN,
                                   FILE_OPEN_REPARSE_POINT | FILE_OPEN_FOR_BACKUP_INTENT, opened))
    return error;
  UniqueFile file(opened);
  nt::Described described;
  if (const DWORD error = nt::Describe(file.get(), described)) return error;
  attributes_ = described.attributes;
  index_ = described.index;
  size_ = described.size;
  if (attributes_ & FILE_ATTRIBUTE_REPARSE_POINT) {
    kind_ = Kind::Link;
    return 0;
  }
  if (!nt::IsEntryItself(described.name, folder.VolumeName(), name)) {
    // The platform followed a link: what it reached is somebody else's, and is let go.
    kind_ = Kind::Link;
    return 0;
  }
  kind_ = attributes_ & FILE_ATTRIBUTE_DIRECTORY ? Kind::Folder : Kind::File;
  file_ = std::move(file);
  return 0;
}

DWORD FileInFolder::Create(const HeldFolder& folder, std::wstring_view name, DWORD share, bool deleteOnClose) {
  file_.reset();
  kind_ = Kind::File;
  attributes_ = FILE_ATTRIBUTE_NORMAL;
  if (!HeldFolder::IsEntryName(name)) return ERROR_INVALID_NAME;
  HANDLE opened = nullptr;
  const ULONG options = FILE_NON_DIRECTORY_FILE | FILE_OPEN_REPARSE_POINT | (deleteOnClose ? FILE_DELETE_ON_CLOSE : 0);
  const DWORD error = nt::Open(folder.Handle(), name, GENERIC_WRITE | DELETE | FILE_READ_ATTRIBUTES, share, FILE_CREATE, options, opened);
  if (error == ERROR_ALREADY_EXISTS) return ERROR_FILE_EXISTS;
  if (error) return error;
  file_.reset(opened);
  return 0;
}

DWORD FileInFolder::SetDeleteOnClose(bool remove) {
  FILE_DISPOSITION_INFO info{static_cast<BOOLEAN>(remove)};
  return ::SetFileInformationByHandle(file_.get(), FileDispositionInfo, &info, sizeof(info)) ? 0 : ::GetLastError();
}

DWORD FileInFolder::SetBasic(DWORD attributes, const FILETIME* lastWrite) {
  FILE_BASIC_INFO basic{};
  if (lastWrite) {
    basic.LastWriteTime.LowPart = lastWrite->dwLowDateTime;
    basic.LastWriteTime.HighPart = static_cast<LONG>(lastWrite->dwHighDateTime);
  }
  basic.FileAttributes = attributes;
  if (!::SetFileInformationByHandle(file_.get(), FileBasicInfo, &basic, sizeof(basic))) return ::GetLastError();
  if (attributes) attributes_ = attributes;
  return 0;
}

DWORD FileInFolder::Write(const char* data, std::uint64_t size) {
  while (size > 0) {
    DWORD put = 0;
    const DWORD ask = static_cast<DWORD>(std::min<std::uint64_t>(size, 1u << 30));
    if (!::WriteFile(file_.get(), data, ask, &put, nullptr)) return ::GetLastError();
    if (put == 0) return ERROR_WRITE_FAULT;
    data += put;
    size -= put;
  }
  return 0;
}

DWORD FileInFolder::Read(char* data, std::uint32_t size, std::uint32_t& got) {
  DWORD read = 0;
  got = 0;
  if (!::ReadFile(file_.get(), data, size, &read, nullptr)) return ::GetLastError();
  got = read;
  return 0;
}

DWORD FileInFolder::LinkAs(const HeldFolder& folder, std::wstring_view name, bool replace) {
  if (!HeldFolder::IsEntryName(name)) return ERROR_INVALID_NAME;
  return nt::SetName(file_.get(), folder.Handle(), name, replace, true);
}

DWORD FileInFolder::RenameAs(const HeldFolder& folder, std::wstring_view name, bool replace) {
  if (!HeldFolder::IsEntryName(name)) return ERROR_INVALID_NAME;
  return nt::SetName(file_.get(), folder.Handle(), name, replace, false);
}

DWORD FileInFolder::CreateStream(std::wstring_view stream, UniqueFile& out) const {
  // Relative to the open file, a name is one of its streams.
  HANDLE opened = nullptr;
  if (const DWORD error = nt::Open(file_.get(), stream, GENERIC_WRITE, 0, FILE_OVERWRITE_IF, FILE_NON_DIRECTORY_FILE, opened)) return error;
  out.reset(opened);
  return 0;
}

}  // namespace platform
