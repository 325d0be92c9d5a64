#pragma once
// A new file under a temporary name of the program's own, beside the copy's final name. It is
// held open with no sharing for its whole life (that is what tells it from a stale one), and
// marked for deletion on close while it is written, so a process that ends part-way leaves none
// behind; until it has been renamed into place, destroying it removes it.
#include <windows.h>

#include <string>

#include "engine/StaleTemporaries.h"
#include "platform/Unique.h"

namespace engine {

class TemporaryFile {
 public:
  TemporaryFile() = default;
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  ~TemporaryFile();

  // Creates the file in `folder` (which ends in a separator, or is empty for the current
  // folder) under the first free slot name, removing stale temporary files met on the way;
  // 0 or the platform's error code.
  DWORD Create(const std::wstring& folder, const StaleTemporaries& stale);
  HANDLE Handle() const { return file_.get(); }
  const std::wstring& Path() const { return path_; }

  // The data is complete: it is no longer deleted on close, and takes these attributes and
  // last-write time. 0 or the platform's error code.
  DWORD Finish(DWORD attributes, const FILETIME& lastWrite);
  // Renames the file to `nativeTarget` (the "\??\" form) by its handle, replacing an existing
  // entry only when asked; afterwards the file is the copy and is no longer removed.
  DWORD RenameTo(const std::wstring& nativeTarget, bool replace);

 private:
  platform::UniqueFile file_;
  std::wstring path_;
  bool readOnly_ = false;
  bool renamed_ = false;
};

}  // namespace engine
