#pragma once
// One run of the copy: the chosen file into every first-level subfolder of one or more start
// folders, with one outcome reported for every entry considered. Each start folder is opened once
// and everything below it is reached by name relative to folders held open for the work in them,
// never again by a path, so a folder renamed or swapped for a link meanwhile cannot redirect a
// copy. A new copy is written under a temporary name of the program's own and given its name only
// when whole, so no partial file ever stands under the final name, however the run ends.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/Verb.h"
#include "engine/Outcome.h"

namespace engine {

class StreamAccess;

// A folder that is a target itself (a user's profile folder, say), not a start folder whose
// subfolders are: its outcome is reported under `start`.
struct TargetFolder {
  std::wstring start;
  std::wstring folder;
};

struct CopyOptions {
  std::wstring file;                      // the chosen file, as typed
  core::Verb verb = core::Verb::Copy;     // what is done at each target (Update replaces what differs)
  bool overwrite = false;
  bool force = false;                     // replace, or remove, protected files too (and, removing, files that differ)
  std::wstring subPath;                   // below each subfolder, e.g. L"AppData\\Roaming\\Vendor"; empty = the subfolder itself
  bool createSubPath = false;             // create a missing sub-path instead of reporting SubPathMissing
                                          // (copying and updating; verifying and removing never create:
                                          // the copy is Missing there)
  std::vector<std::wstring> include;      // when any: only folders whose name matches one are targets (same rules)
  std::vector<std::wstring> exclude;      // name patterns, `*` and `?`, case-insensitive, the platform's rules
  bool followLinks = false;
  bool dryRun = false;                    // decide every outcome, change nothing on disk
  unsigned jobs = 1;                      // folders worked on at once; 1 = all on the calling thread, no thread created
  unsigned retries = 0;                   // a copy failing with a sharing or lock violation, or the chosen file
                                          // held so, is retried this often...
  std::chrono::milliseconds retryWait{0}; // ...this far apart, unless a stop is asked meanwhile
  // Sees every destination just before it is written, or checked to be updated or removed (on the
  // thread that does it; not in a dry run, not when verifying); may throw,
  // which ends the run with nothing partial left. For callers that show progress, and for tests.
  std::function<void(const std::wstring& destination)> beforeCopy;
  // Sees every start folder just before it is opened and listed (on the thread that lists it); may
  // throw, as beforeCopy may. For callers that show progress, and for tests.
  std::function<void(const std::wstring& start)> beforeList;
};

class CopyRun {
 public:
  explicit CopyRun(CopyOptions options);
  // The same, with the alternate data streams read and written through `streams` instead of
  // the platform's stream calls (tests use it where the file system has no streams).
  CopyRun(CopyOptions options, std::shared_ptr<StreamAccess> streams);
  ~CopyRun();
  CopyRun(const CopyRun&) = delete;
  CopyRun& operator=(const CopyRun&) = delete;

  // 0 when the chosen file can be read, else the platform's error code (a folder gives ERROR_ACCESS_DENIED or
  // ERROR_DIRECTORY_NOT_SUPPORTED, as the platform answers); a file in use is retried as `retries` asks, and
  // the answer kept for the run. Optional: Run also copes when it fails (each target is then Failed with that
  // code).
  std::uint32_t CheckSource();
  // Runs over each start folder in turn. With jobs > 1 the start folders are taken in turn by whichever
  // job is free, which lists it while the others go on with the folders found so far and the next
  // starts: a start folder slow to answer holds up only the job listing it.
  // A folder met again in the run (the same start given twice, or a folder reached through a followed
  // link) is reported once as Duplicate and not worked on again (with jobs > 1, whichever is reached
  // second, not necessarily the later one in the list).
  // `sink` is called once per considered entry, never concurrently (with jobs > 1 possibly from a worker
  // thread, in no set order). Entries "." and "..", plain files and volume labels are not reported.
  void Run(const std::vector<std::wstring>& startFolders, const std::function<void(const FolderResult&)>& sink);
  // The same over `targets` first, each taken as a listed subfolder is (hidden, system, links and the
  // name patterns decide alike; one that cannot be reached is Failed with the platform's code), then
  // over the start folders' subfolders, all in one run.
  void Run(const std::vector<TargetFolder>& targets, const std::vector<std::wstring>& startFolders,
           const std::function<void(const FolderResult&)>& sink);
  // Thread-safe and signal-safe enough for a console control handler: no new copy starts; the copies in hand
  // finish or roll back; no partial file is left. Run then returns.
  void RequestStop();
  bool StopRequested() const;

 private:
  class State;
  CopyOptions options_;
  std::shared_ptr<StreamAccess> streams_;
  std::atomic<bool> stop_{false};
  std::unique_ptr<State> state_;
};

}  // namespace engine
