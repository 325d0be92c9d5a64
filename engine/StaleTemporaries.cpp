#include "engine/StaleTemporaries.h"

#include <windows.h>

#include "core/TemporaryName.h"
#include "platform/FolderListing.h"
#include "platform/Unique.h"

namespace engine {

StaleTemporaries::Probe StaleTemporaries::Remove(const std::wstring& path) const {
  // No sharing: this fails while anyone, above all the writer, has the file open.
  platform::UniqueFile file(::CreateFileW(path.c_str(), DELETE | FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES, 0, nullptr,
                                          OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  if (!file) {
    const DWORD error = ::GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? Probe::Vanished : Probe::Kept;
  }
  FILE_BASIC_INFO basic{};
  if (!::GetFileInformationByHandleEx(file.get(), FileBasicInfo, &basic, sizeof(basic))) return Probe::Kept;
  if (basic.FileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) return Probe::Kept;
  if (source_.IsSameFile(file.get())) return Probe::Kept;
  const bool readOnly = basic.FileAttributes & FILE_ATTRIBUTE_READONLY;
  if (readOnly) {
    // A read-only file cannot be deleted: take the bit off first (zero times stay as they are).
    FILE_BASIC_INFO normal{};
    normal.FileAttributes = FILE_ATTRIBUTE_NORMAL;
    ::SetFileInformationByHandle(file.get(), FileBasicInfo, &normal, sizeof(normal));
  }
  FILE_DISPOSITION_INFO remove{TRUE};
  const bool removed = ::SetFileInformationByHandle(file.get(), FileDispositionInfo, &remove, sizeof(remove));
  if (readOnly) {
    // Only this name goes: a file with other names (a copy that was published by a link) keeps
    // its attributes, which all its names share.
    FILE_BASIC_INFO restore{};
    restore.FileAttributes = basic.FileAttributes;
    ::SetFileInformationByHandle(file.get(), FileBasicInfo, &restore, sizeof(restore));
  }
  return removed ? Probe::Removed : Probe::Kept;
}

void StaleTemporaries::Sweep(const std::wstring& folder) const {
  platform::FolderListing listing(folder + std::wstring(core::kTemporaryPattern));
  while (listing.Next()) {
    if (listing.Attributes() & FILE_ATTRIBUTE_DIRECTORY) continue;
    if (core::TemporarySlot(listing.Name())) Remove(folder + std::wstring(listing.Name()));
  }
}

}  // namespace engine
