#pragma once
// One pass over the entries of a folder that match a pattern, in the file system's order,
// fetched one at a time: memory does not grow with the number of entries.
#include <windows.h>

#include <string>
#include <string_view>

#include "platform/Unique.h"

namespace platform {

class FolderListing {
 public:
  explicit FolderListing(const std::wstring& pattern);
  FolderListing(const FolderListing&) = delete;
  FolderListing& operator=(const FolderListing&) = delete;

  // Moves to the next entry; false at the end of the listing or on any error, which ends it.
  bool Next();
  // After Next gave false: 0 when the listing ran to its end, else the platform's error code
  // (the folder could not be listed, or its listing broke off).
  DWORD Error() const { return error_; }
  std::wstring_view Name() const { return data_.cFileName; }
  DWORD Attributes() const { return data_.dwFileAttributes; }

 private:
  std::wstring pattern_;
  UniqueFind find_;
  WIN32_FIND_DATAW data_{};
  bool started_ = false;
  bool ended_ = false;
  DWORD error_ = 0;
};

}  // namespace platform
