#pragma once
// One pass over the entries of a held folder, in the file system's order, fetched a buffer at a
// time: memory does not grow with the number of entries.
#include <windows.h>

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/HeldFolder.h"

namespace platform {

class FolderListing {
 public:
  // Lists `folder` from its first entry; the folder must outlive the listing, and nothing else
  // may list it meanwhile (a folder handle keeps one place in its listing).
  explicit FolderListing(const HeldFolder& folder);
  FolderListing(const FolderListing&) = delete;
  FolderListing& operator=(const FolderListing&) = delete;

  // Moves to the next entry; false at the end of the listing or on any error, which ends it.
  bool Next();
  // After Next gave false: 0 when the listing ran to its end, else the platform's error code
  // (the folder could not be listed, or its listing broke off).
  DWORD Error() const { return error_; }
  std::wstring_view Name() const { return name_; }
  DWORD Attributes() const { return attributes_; }

 private:
  bool Fetch();

  HANDLE folder_;
  std::vector<unsigned char> buffer_;
  size_t at_ = 0;
  bool started_ = false;
  bool fetched_ = false;
  bool ended_ = false;
  DWORD error_ = 0;
  std::wstring_view name_;
  DWORD attributes_ = 0;
};

}  // namespace platform
