#pragma once
// Removes the temporary files that runs which ended part-way left in a folder: only names of
// the program's own pattern, and only those whose process is gone, so a copy of the program
// running at the same time is never disturbed.
#include <map>
#include <mutex>
#include <string>
#include <utility>

#include "core/TemporaryName.h"

namespace engine {

class StaleTemporaries {
 public:
  explicit StaleTemporaries(core::TemporaryOwner self) : self_(self) {}
  // `folder` ends in a separator, or is empty for the current folder.
  void Sweep(const std::wstring& folder);

 private:
  bool IsGone(const core::TemporaryOwner& owner);

  core::TemporaryOwner self_;
  std::mutex mutex_;
  std::map<std::pair<std::uint32_t, std::uint64_t>, bool> gone_;  // asked once per owner and run
};

}  // namespace engine
