#include "engine/TemporaryFile.h"

#include <string>

#include "core/TemporaryName.h"

namespace engine {

TemporaryFile::~TemporaryFile() {
  if (!file_ || published_) return;
  // A read-only file cannot be deleted: take the bit off first.
  if (readOnly_) file_.SetBasic(FILE_ATTRIBUTE_NORMAL, nullptr);
  if (kind_ == Kind::Linked) return;  // deleted as the handle closes
  file_.SetDeleteOnClose(true);
}

DWORD TemporaryFile::Create(const platform::HeldFolder& folder, const StaleTemporaries& stale) {
  folder_ = &folder;
  // A linked file lets its second name be removed (CanLink); nobody may read or write it.
  const DWORD share = kind_ == Kind::Linked ? FILE_SHARE_DELETE : 0;
  bool swept = false;
  bool cleared = false;  // the current slot's stale file was removed once
  for (slot_ = 0; slot_ < kSlots;) {
    const std::wstring name = core::TemporaryName(slot_);
    const DWORD error = file_.Create(folder, name, share, kind_ == Kind::Linked);
    if (!error) return 0;
    if (error != ERROR_FILE_EXISTS) return error;
    // A slot freed once and taken again at once is passed over too: it is never tried for ever.
    if (!cleared && stale.Remove(folder, name) == StaleTemporaries::Probe::Removed) {
      cleared = true;
      // A run ended part-way here: clear its other leftovers too, once (rare).
      if (!swept) stale.Sweep(folder);
      swept = true;
      continue;
    }
    cleared = false;
    ++slot_;
  }
  return ERROR_FILE_EXISTS;
}

DWORD TemporaryFile::Protect() { return kind_ == Kind::Renamed ? file_.SetDeleteOnClose(true) : 0; }

DWORD TemporaryFile::Finish(DWORD attributes, const FILETIME& lastWrite) {
  attributes &= ~(FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_COMPRESSED | FILE_ATTRIBUTE_ENCRYPTED |
                  FILE_ATTRIBUTE_SPARSE_FILE);
  if (attributes == 0) attributes = FILE_ATTRIBUTE_NORMAL;
  // A new file has the archive attribute alone: where the copy wants just that, only the time is
  // set (Wine turns a change of attributes into three more requests on the file).
  if (const DWORD error = file_.SetBasic(attributes == FILE_ATTRIBUTE_ARCHIVE ? 0 : attributes, &lastWrite)) return error;
  readOnly_ = attributes & FILE_ATTRIBUTE_READONLY;
  // Kept from here on; the rename follows at once, so a process ended in between is the only
  // way a temporary file stays behind (a later run removes it).
  if (kind_ == Kind::Renamed) return file_.SetDeleteOnClose(false);
  return 0;
}

DWORD TemporaryFile::LinkTo(std::wstring_view name, bool replace) {
  if (const DWORD error = file_.LinkAs(*folder_, name, replace)) return error;
  published_ = true;
  file_.Close();
  return 0;
}

bool TemporaryFile::CanLink() {
  for (std::uint32_t slot = 0; slot < kSlots; ++slot) {
    if (slot == slot_) continue;
    const std::wstring name = core::TemporaryName(slot);
    const DWORD error = file_.LinkAs(*folder_, name, false);
    if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS) continue;
    if (error) return false;
    // The second name goes as it closes; a process ended before that leaves a stale one. It is
    // removed only when it is still this very entry. A trial name that cannot be removed (a
    // read-only file's, say) would stay beside the copy: links are not taken to work then, and
    // the copy is renamed into place instead.
    platform::FileInFolder second;
    if (second.Open(*folder_, name, DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE)) return false;
    if (second.GetKind() != platform::FileInFolder::Kind::File) return false;
    return second.SetDeleteOnClose(true) == 0;
  }
  return false;
}

DWORD TemporaryFile::RenameTo(std::wstring_view name, bool replace) {
  if (const DWORD error = file_.RenameAs(*folder_, name, replace)) return error;
  published_ = true;
  file_.Close();
  return 0;
}

}  // namespace engine
