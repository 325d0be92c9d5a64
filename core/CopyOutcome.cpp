#include "core/CopyOutcome.h"

namespace core {

std::wstring_view OutcomeText(CopyOutcome outcome) {
  switch (outcome) {
    case CopyOutcome::Copied: return L"copied";
    case CopyOutcome::Replaced: return L"replaced";
    case CopyOutcome::Kept: return L"kept";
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

bool IsFailure(CopyOutcome outcome) { return outcome == CopyOutcome::Failed || outcome == CopyOutcome::Unlisted; }

std::wstring_view ErrorText(std::uint32_t error) {
  if (error == kErrorSourceChanged) return L"The chosen file changed during the run; this copy was not made.";
  return {};
}

}  // namespace core
