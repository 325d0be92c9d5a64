#include "platform/FolderListing.h"

namespace platform {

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
  if (ended_) {
    const DWORD error = ::GetLastError();
    error_ = error == ERROR_NO_MORE_FILES || error == ERROR_FILE_NOT_FOUND ? 0 : error;
  }
  return !ended_;
}

}  // namespace platform
