#pragma once
// The counts of a console run: its summary line, its progress line and its exit code.
#include <array>
#include <cstdint>
#include <string>

#include "core/CopyOutcome.h"
#include "core/Verb.h"

namespace core {

// The console program's exit codes.
enum ExitCode : int {
  kExitDone = 0,        // every target folder holds the copy as asked (or would, in a dry run)
  kExitFailures = 1,    // a copy failed or a start folder could not be listed; verifying, a copy differs or is missing
  kExitUsage = 2,       // usage or input error: nothing was done
  kExitStopped = 3,     // stopped by Ctrl+C or Ctrl+Break
  kExitUnexpected = 4,  // an unexpected error broke the run off
};

class RunTally {
 public:
  // The verb decides which outcomes count against success (see IsFailure).
  explicit RunTally(Verb verb = Verb::Copy) : verb_(verb) {}
  void Add(CopyOutcome outcome) { ++counts_[static_cast<size_t>(outcome)]; }
  std::uint64_t Count(CopyOutcome outcome) const { return counts_[static_cast<size_t>(outcome)]; }
  // The subfolders considered: every outcome but Unlisted, which stands for a start folder, and
  // Duplicate, a folder counted where it was first reached.
  std::uint64_t Folders() const;
  std::uint64_t Failures() const;

  // "1,204 copied, 3 replaced, 2 skipped (link), 1 failed: 1,210 folders in 1.9 s": the outcomes
  // that occurred, in a fixed order; "dry run, nothing changed: " before it for a dry run and
  // "; stopped" after it when the run was stopped.
  std::wstring Summary(double seconds, bool dryRun, bool stopped) const;
  // Short enough for one console line: "1,210 folders, 1,204 copied, 1 failed".
  std::wstring Progress() const;
  // Stopped wins over failures, failures over success.
  int ExitCodeFor(bool stopped) const;

 private:
  Verb verb_;
  std::array<std::uint64_t, kOutcomeCount> counts_{};
};

}  // namespace core
