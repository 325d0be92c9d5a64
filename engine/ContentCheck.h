#pragma once
// Whether the entry under the copy's name in a held folder is a copy of the chosen file: its
// content compared, not its times. The entry is opened as itself (a link there is never followed),
// its size is compared first, then its bytes, read once and compared as they come.
#include <windows.h>

#include <atomic>
#include <string_view>

#include "engine/Outcome.h"
#include "engine/SourceFile.h"
#include "platform/FileInFolder.h"
#include "platform/HeldFolder.h"

namespace engine {

class ContentCheck {
 public:
  ContentCheck(const SourceFile& source, const std::atomic<bool>& stop) : source_(source), stop_(stop) {}

  // Current (an identical file), Differs (another file, a folder or a link), Missing, SameFile
  // (the chosen file itself) or Failed with the platform's code. Any thread.
  CopyResult Check(const platform::HeldFolder& folder, std::wstring_view name) const;
  // Whether the open file `entry` holds the chosen file's bytes, read from where it stands
  // (its start, once opened). 0 with `same` set, or the platform's error code (ERROR_CANCELLED
  // when a stop was asked during a long comparison).
  DWORD Compare(platform::FileInFolder& entry, bool& same) const;

 private:
  const SourceFile& source_;
  const std::atomic<bool>& stop_;
};

}  // namespace engine
