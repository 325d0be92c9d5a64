#pragma once
// What happened to one entry of a start folder, as the console program reports it, with its
// text forms. (The copy engine has the same list; the console maps one onto the other.)
#include <string_view>

namespace core {

enum class CopyOutcome {
  Copied,          // a new, whole copy stands under the final name
  Replaced,        // an existing copy was replaced, safely
  Kept,            // a copy exists and overwriting was not asked: left untouched
  SameFile,        // the destination is the chosen file itself
  SkippedHidden,   // the subfolder is hidden or system
  SkippedLink,     // the subfolder is a link and links are not followed
  Excluded,        // the subfolder's name matches an exclusion pattern
  SubPathMissing,  // the sub-path does not exist and creating it was not asked
  Failed,          // the platform refused
  Unlisted,        // the start folder could not be listed
};

constexpr int kOutcomeCount = static_cast<int>(CopyOutcome::Unlisted) + 1;

// "copied", "skipped (link)", "sub-path missing", ...
std::wstring_view OutcomeText(CopyOutcome outcome);

// Failed or Unlisted: a folder that should have had the file does not, through no choice of the
// user. Everything else is the run doing as asked.
bool IsFailure(CopyOutcome outcome);

}  // namespace core
