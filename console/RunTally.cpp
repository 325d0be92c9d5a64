#include "console/RunTally.h"

#include "console/NumberText.h"

namespace core {

std::uint64_t RunTally::Folders() const {
  std::uint64_t folders = 0;
  for (int i = 0; i < kOutcomeCount; ++i) {
    const auto outcome = static_cast<CopyOutcome>(i);
    if (outcome != CopyOutcome::Unlisted && outcome != CopyOutcome::Duplicate) folders += counts_[static_cast<size_t>(i)];
  }
  return folders;
}

std::uint64_t RunTally::Failures() const {
  std::uint64_t failures = 0;
  for (int i = 0; i < kOutcomeCount; ++i) {
    if (IsFailure(static_cast<CopyOutcome>(i), verb_)) failures += counts_[static_cast<size_t>(i)];
  }
  return failures;
}

std::wstring RunTally::Summary(double seconds, bool dryRun, bool stopped) const {
  std::wstring text = dryRun ? L"dry run, nothing changed: " : L"";
  bool first = true;
  for (int i = 0; i < kOutcomeCount; ++i) {
    const std::uint64_t n = counts_[static_cast<size_t>(i)];
    if (n == 0) continue;
    if (!first) text += L", ";
    first = false;
    text += GroupedNumber(n) + L" " + std::wstring(OutcomeText(static_cast<CopyOutcome>(i)));
  }
  if (!first) text += L": ";
  const std::uint64_t folders = Folders();
  text += GroupedNumber(folders) + (folders == 1 ? L" folder in " : L" folders in ") + TenthsOfSeconds(seconds) + L" s";
  if (stopped) text += L"; stopped";
  return text;
}

std::wstring RunTally::Progress() const {
  std::wstring text = GroupedNumber(Folders()) + L" folders";
  const CopyOutcome shown[] = {CopyOutcome::Copied,  CopyOutcome::Replaced, CopyOutcome::Kept,
                               CopyOutcome::Current, CopyOutcome::Differs,  CopyOutcome::Missing,
                               CopyOutcome::Removed, CopyOutcome::Failed,   CopyOutcome::Unlisted};
  for (CopyOutcome o : shown) {
    if (Count(o) > 0) text += L", " + GroupedNumber(Count(o)) + L" " + std::wstring(OutcomeText(o));
  }
  return text;
}

int RunTally::ExitCodeFor(bool stopped) const {
  if (stopped) return kExitStopped;
  return Failures() > 0 ? kExitFailures : kExitDone;
}

}  // namespace core
