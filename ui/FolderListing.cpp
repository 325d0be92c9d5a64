#include "ui/FolderListing.h"

namespace ui {

FolderListing::FolderListing(const std::wstring& pattern) : pattern_(pattern) {}

bool FolderListing::Next() {
  if (ended_) return false;
  if (!started_) {
    started_ = true;
    // No short names, and large directory reads: the listing is the run's only pass.
    find_.reset(::FindFirstFileExW(pattern_.c_str(), FindExInfoBasic, &data_, FindExSearchNameMatch, nullptr,
                                   FIND_FIRST_EX_LARGE_FETCH));
    ended_ = !find_;
  } else {
    ended_ = !::FindNextFileW(find_.get(), &data_);
  }
  return !ended_;
}

}  // namespace ui
