#pragma once
// One copy of the chosen file into one held folder: written whole under a temporary name there,
// then given the final name (as a new link, or by a rename), so the final name only ever holds
// the earlier entry or a whole copy. An existing entry is replaced only when asked, and never
// when it is the chosen file; a link under the name is replaced as an entry, never written
// through; a folder under it is never taken for a copy.
#include <windows.h>

#include <atomic>
#include <cstdint>
#include <string_view>

#include "engine/Outcome.h"
#include "engine/SourceFile.h"
#include "engine/StaleTemporaries.h"
#include "engine/StreamAccess.h"
#include "engine/TemporaryFile.h"
#include "platform/HeldFolder.h"

namespace engine {

class AtomicCopy {
 public:
  // With `force`, a protected file under the name (read-only, or hidden or system where the
  // chosen file is not) is replaced too; without it, it stays and says why.
  AtomicCopy(const SourceFile& source, StreamAccess& streams, const std::atomic<bool>& stop, bool force = false);

  // Copied, Replaced, Kept, SameFile or Failed for the copy named `name` in `folder`. A large
  // copy in hand when a stop is asked is rolled back (Failed with ERROR_CANCELLED). Any thread.
  CopyResult Write(const platform::HeldFolder& folder, std::wstring_view name, bool overwrite);
  // What the entry under the name decides, changing nothing: Copied when there is none,
  // Replaced when it may be replaced, else its own outcome (what Write would do; the dry run).
  CopyResult Decide(const platform::HeldFolder& folder, std::wstring_view name, bool overwrite) const;

 private:
  // The whole copy under a temporary name in `folder`, ready to be published.
  DWORD Prepare(TemporaryFile& temp, const platform::HeldFolder& folder) const;
  DWORD WriteData(platform::FileInFolder& file) const;
  // Decide, for a name that publishing found taken: an entry that cannot be opened there (a
  // link that leads nowhere) is a link all the same.
  CopyResult DecideTaken(const platform::HeldFolder& folder, std::wstring_view name, bool overwrite) const;

  const SourceFile& source_;
  StreamAccess& streams_;
  const std::atomic<bool>& stop_;
  const bool force_;
  StaleTemporaries stale_;
  // Whether the volume gives a file a second name: learnt from the first copy that links, or
  // from a trial before the first replacement; refused where a rename then worked. A run over
  // several volumes (links followed) learns it once, on the first.
  enum class Links { Unknown, Work, Refused };
  bool LinksWork(TemporaryFile& temp);
  std::atomic<Links> links_{Links::Unknown};
  // The last destination's name was taken: the next one is looked up before it is written.
  std::atomic<bool> namesTaken_{false};
};

}  // namespace engine
