#pragma once
// What happened to one entry of a start folder: the copy engine's outcome, with the text forms
// the console program and its reports use.
#include <cstdint>
#include <string_view>

#include "core/Verb.h"

namespace core {

enum class CopyOutcome {
  Copied,          // a new, whole copy stands under the final name
  Replaced,        // an existing copy was replaced, safely
  Kept,            // a copy exists and overwriting was not asked: left untouched
  Current,         // the copy there is identical to the chosen file (update: left untouched)
  Differs,         // another file, or something that is not a file, stands under the copy's name: left as it is
  Missing,         // nothing stands under the copy's name (verify, remove)
  Removed,         // the identical copy there was deleted
  SameFile,        // the destination is the chosen file itself
  SkippedHidden,   // the subfolder is hidden
  SkippedSystem,   // the subfolder is a system folder (and not hidden)
  SkippedLink,     // the subfolder is a link and links are not followed
  Excluded,        // the subfolder's name matches an exclusion pattern
  SubPathMissing,  // the sub-path does not exist and creating it was not asked
  Duplicate,       // the folder was already reached earlier in the run (the same folder by identity)
  Failed,          // the platform refused
  Unlisted,        // the start folder could not be listed
};

constexpr int kOutcomeCount = static_cast<int>(CopyOutcome::Unlisted) + 1;

// "copied", "skipped (link)", "sub-path missing", ...
std::wstring_view OutcomeText(CopyOutcome outcome);

// Failed or Unlisted: a folder that should have had the file does not, through no choice of the
// user; when verifying, also a copy that differs or is missing. Everything else is the run doing
// as asked (a duplicate got its copy when first reached; a removal leaves a file that differs).
bool IsFailure(CopyOutcome outcome, Verb verb);

// The error code given to a copy whose chosen file changed while the run went on: an
// application's own code (bit 29 set), so no code of the platform is mistaken for it.
inline constexpr std::uint32_t kErrorSourceChanged = 0x20000001;
// An existing file under the copy's name that is protected from being replaced or removed unless
// forced: read-only, or hidden or system where the chosen file is not.
inline constexpr std::uint32_t kErrorEntryReadOnly = 0x20000002;
inline constexpr std::uint32_t kErrorEntryHidden = 0x20000003;
inline constexpr std::uint32_t kErrorEntrySystem = 0x20000004;
// The program's text for its own error codes; empty for any other code.
std::wstring_view ErrorText(std::uint32_t error);

}  // namespace core
