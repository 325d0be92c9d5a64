#include "core/CopyOutcome.h"

namespace core {

std::wstring_view OutcomeText(CopyOutcome outcome) {
  switch (outcome) {
    case CopyOutcome::Copied: return L"copied";
    case CopyOutcome::Replaced: return L"replaced";
    case CopyOutcome::Kept: return L"kept";
    case CopyOutcome::Current: return L"current";
    case CopyOutcome::Differs: return L"differs";
    case CopyOutcome::Missing: return L"missing";
    case CopyOutcome::Removed: return L"removed";
    case CopyOutcome::SameFile: return L"same file";
    case CopyOutcome::SkippedHidden: return L"skipped (hidden)";
    case CopyOutcome::SkippedSystem: return L"skipped (system)";
    case CopyOutcome::SkippedLink: return L"skipped (link)";
    case CopyOutcome::Excluded: return L"excluded";
    case CopyOutcome::SubPathMissing: return L"sub-path missing";
    case CopyOutcome::Duplicate: return L"duplicate";
    case CopyOutcome::Failed: return L"failed";
    case CopyOutcome::Unlisted: return L"unlisted";
  }
  return L"?";
}

bool IsFailure(CopyOutcome outcome, Verb verb) {
  if (outcome == CopyOutcome::Failed || outcome == CopyOutcome::Unlisted) return true;
  return verb == Verb::Verify && (outcome == CopyOutcome::Differs || outcome == CopyOutcome::Missing);
}

std::wstring_view ErrorText(std::uint32_t error) {
  switch (error) {
    case kErrorSourceChanged: return L"The chosen file changed during the run; this copy was not made.";
    case kErrorEntryReadOnly: return L"The file there is read-only and was left as it is; --force replaces or removes it.";
    case kErrorEntryHidden: return L"The file there is hidden and was left as it is; --force replaces or removes it.";
    case kErrorEntrySystem: return L"The file there is a system file and was left as it is; --force replaces or removes it.";
    default: break;
  }
  return {};
}

}  // namespace core
