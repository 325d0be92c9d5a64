#pragma once
// A new file under a temporary name of the program's own, in the held folder of the copy. It is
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
#include <string_view>

#include "engine/StaleTemporaries.h"
#include "platform/FileInFolder.h"
#include "platform/HeldFolder.h"

namespace engine {

class TemporaryFile {
 public:
  enum class Kind { Linked, Renamed };

  explicit TemporaryFile(Kind kind) : kind_(kind) {}
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  ~TemporaryFile();

  // Creates the file in `folder` under the first free slot name, removing stale temporary files
  // met on the way; a slot that cannot be used (a link, a folder, a file held) is passed over
  // for the next. 0 or the platform's error code.
  DWORD Create(const platform::HeldFolder& folder, const StaleTemporaries& stale);
  // From here on a process that ends leaves nothing: marks a Renamed file for deletion (a
  // Linked one is so from its creation).
  DWORD Protect();
  platform::FileInFolder& File() { return file_; }
  // The data is complete: the file takes these attributes and last-write time, and a Renamed
  // one is no longer deleted on close. 0 or the platform's error code.
  DWORD Finish(DWORD attributes, const FILETIME& lastWrite);
  // Linked: gives the file the name `name` in its folder, replacing an existing entry only when
  // asked; the temporary name goes at once. Without `replace`, a taken name gives
  // ERROR_ALREADY_EXISTS and is left untouched. With it, a platform that cannot link may
  // already have removed the entry when it fails: ask CanLink first.
  DWORD LinkTo(std::wstring_view name, bool replace);
  // Linked: whether this file's volume gives a file a second name, tried with a free temporary
  // name in its folder and removed again.
  bool CanLink();
  // Renamed: renames the file to `name` in its folder, replacing an existing entry only when
  // asked.
  DWORD RenameTo(std::wstring_view name, bool replace);

 private:
  // Slots held by live writers are passed over; a bounded number, so a folder full of files
  // under our names that cannot be removed gives an error instead of a long search.
  static constexpr std::uint32_t kSlots = 64;

  const Kind kind_;
  const platform::HeldFolder* folder_ = nullptr;
  platform::FileInFolder file_;
  std::uint32_t slot_ = 0;
  bool readOnly_ = false;
  bool published_ = false;
};

}  // namespace engine
