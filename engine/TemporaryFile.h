#pragma once
// A new file under a temporary name of the program's own, beside the copy's final name. It is
// held open with no sharing for its whole life (that is what tells it from a stale one), and is
// removed when it is closed unless it has been renamed into place, so a process that ends
// part-way leaves none behind.
//
// Two kinds. One opened to be deleted on close, published by adding the final name as a second
// link: no request sets or clears a deletion mark, and the temporary name goes when the file is
// closed. It can only take a name that is free. The other is marked for deletion once opened,
// unmarked when complete and renamed into place, which can also replace an existing entry; it
// serves replacements and volumes that keep one name per file.
#include <windows.h>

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
  // Linked: gives the file the free name `nativeTarget` (the "\??\" form); the temporary name
  // goes at once. ERROR_ALREADY_EXISTS when the name is taken, which is then left untouched.
  DWORD LinkTo(const std::wstring& nativeTarget);
  // Renamed: renames the file to `nativeTarget` by its handle, replacing an existing entry only
  // when asked.
  DWORD RenameTo(const std::wstring& nativeTarget, bool replace);

 private:
  const Kind kind_;
  platform::UniqueFile file_;
  std::wstring path_;
  bool readOnly_ = false;
  bool published_ = false;
};

}  // namespace engine
