#include "engine/StaleTemporaries.h"

#include <windows.h>

#include "platform/FolderListing.h"
#include "platform/Process.h"

namespace engine {

bool StaleTemporaries::IsGone(const core::TemporaryOwner& owner) {
  std::lock_guard<std::mutex> lock(mutex_);
  const auto key = std::make_pair(owner.processId, owner.processCreated);
  const auto known = gone_.find(key);
  if (known != gone_.end()) return known->second;
  const bool gone = !platform::IsRunning(owner);
  gone_.emplace(key, gone);
  return gone;
}

void StaleTemporaries::Sweep(const std::wstring& folder) {
  platform::FolderListing listing(folder + std::wstring(core::kTemporaryPattern));
  while (listing.Next()) {
    if (listing.Attributes() & FILE_ATTRIBUTE_DIRECTORY) continue;
    const std::wstring name(listing.Name());
    const auto owner = core::TemporaryNameOwner(name);
    if (!owner || *owner == self_ || !IsGone(*owner)) continue;
    const std::wstring path = folder + name;
    if (::DeleteFileW(path.c_str())) continue;
    if (listing.Attributes() & FILE_ATTRIBUTE_READONLY) {
      ::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
      ::DeleteFileW(path.c_str());
    }
  }
}

}  // namespace engine
