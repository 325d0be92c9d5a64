#include "engine/StaleTemporaries.h"

#include <windows.h>

#include <string>

#include "core/TemporaryName.h"
#include "platform/FileInFolder.h"
#include "platform/FolderListing.h"

namespace engine {

StaleTemporaries::Probe StaleTemporaries::Remove(const platform::HeldFolder& folder, std::wstring_view name) const {
  // No sharing: this fails while anyone, above all the writer, has the file open.
  platform::FileInFolder file;
  if (const DWORD error = file.Open(folder, name, DELETE | FILE_WRITE_ATTRIBUTES, 0))
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? Probe::Vanished : Probe::Kept;
  if (file.GetKind() != platform::FileInFolder::Kind::File) return Probe::Kept;
  if (source_.IsSameFile(file)) return Probe::Kept;
  const DWORD attributes = file.Attributes();
  const bool readOnly = attributes & FILE_ATTRIBUTE_READONLY;
  // A read-only file cannot be deleted: take the bit off first (zero times stay as they are).
  if (readOnly) file.SetBasic(FILE_ATTRIBUTE_NORMAL, nullptr);
  const bool removed = file.SetDeleteOnClose(true) == 0;
  // Only this name goes: a file with other names (a copy that was published by a link) keeps
  // its attributes, which all its names share.
  if (readOnly) file.SetBasic(attributes, nullptr);
  return removed ? Probe::Removed : Probe::Kept;
}

void StaleTemporaries::Sweep(const platform::HeldFolder& folder) const {
  platform::FolderListing listing(folder);
  while (listing.Next()) {
    if (listing.Attributes() & FILE_ATTRIBUTE_DIRECTORY) continue;
    if (core::TemporarySlot(listing.Name())) Remove(folder, std::wstring(listing.Name()));
  }
}

}  // namespace engine
