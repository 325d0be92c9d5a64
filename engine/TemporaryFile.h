#pragma once
// A new file under a temporary name of the program's own, beside the copy's final name. It is
// held open for its whole life so that nobody else can open it to read or write (that is what
// tells it from a stale one), and is removed when it is closed unless it has been published, so
// a process that ends part-way leaves none behind.
//
// Two kinds. One opened to be deleted on close, published by giving the file its final name as
// a second link: no request sets or clears a deletion mark, and the temporary name goes when the
// file is closed. The other is marked for deletion once opened, unmarked when complete and
// renamed into place; it serves volumes that keep one name per file.
#include <windows.h>

#include <cstdint>
#include <string>

#include "engine/StaleTemporaries.h"
#include "platform/Unique.h"

namespace engine {

class TemporaryFile {
 public:
  enum class Kind { Linked, Renamed };

  explicit TemporaryFile(Kind kind) : kind_(kind) {}
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  ~TemporaryFile();

  // Creates the file in `folder` (which ends in a separator, or is empty for the current
  // folder) under the first free slot name, removing stale temporary files met on the way;
  // 0 or the platform's error code. A new file can still be opened again by path (for its
  // streams) until Protect.
  DWORD Create(const std::wstring& folder, const StaleTemporaries& stale);
  // From here on a process that ends leaves nothing: marks a Renamed file for deletion (a
  // Linked one is so from its creation).
  DWORD Protect();
  HANDLE Handle() const { return file_.get(); }
  const std::wstring& Path() const { return path_; }

  // The data is complete: the file takes these attributes and last-write time, and a Renamed
  // one is no longer deleted on close. 0 or the platform's error code.
  DWORD Finish(DWORD attributes, const FILETIME& lastWrite);
  // Linked: gives the file the name `nativeTarget` (the "\??\" form), replacing an existing
  // entry only when asked; the temporary name goes at once. Without `replace`, a taken name
  // gives ERROR_ALREADY_EXISTS and is left untouched. With it, a platform that cannot link may
  // already have removed the entry when it fails: ask CanLink first.
  DWORD LinkTo(const std::wstring& nativeTarget, bool replace);
  // Linked: whether this file's volume gives a file a second name, tried with a free temporary
  // name in `nativeFolder` (the "\??\" form, ending in a separator) and removed again.
  bool CanLink(const std::wstring& nativeFolder);
  // Renamed: renames the file to `nativeTarget` by its handle, replacing an existing entry only
  // when asked.
  DWORD RenameTo(const std::wstring& nativeTarget, bool replace);

 private:
  // Slots held by live writers are passed over; a bounded number, so a folder full of files
  // under our names that cannot be removed gives an error instead of a long search.
  static constexpr std::uint32_t kSlots = 64;

  DWORD AddName(const std::wstring& nativeName, bool replace);

  const Kind kind_;
  platform::UniqueFile file_;
  std::wstring path_;
  bool readOnly_ = false;
  bool published_ = false;
};

}  // namespace engine
