#pragma once
// Removes the copy of the chosen file from a held folder: only an entry that is proven to be a
// file, opened as itself, and (unless forced) identical to the chosen file and not protected.
// That very entry is deleted through the handle that was checked, so nothing put in its place
// meanwhile, and nothing a link points to, is ever removed. The chosen file itself, under any of
// its names, is never removed.
#include <windows.h>

#include <string_view>

#include "engine/ContentCheck.h"
#include "engine/Outcome.h"
#include "engine/SourceFile.h"
#include "platform/HeldFolder.h"

namespace engine {

class CopyRemoval {
 public:
  CopyRemoval(const SourceFile& source, const ContentCheck& check) : source_(source), check_(check) {}

  // Removed (or, in a dry run, would be), Differs (another file, a folder or a link: left),
  // Missing, SameFile, or Failed with the platform's code or the protection that kept the copy
  // (read-only, hidden, system). With `force` a file that differs and a protected one go too;
  // a folder and a link never do. Any thread.
  CopyResult Remove(const platform::HeldFolder& folder, std::wstring_view name, bool force, bool dryRun) const;

 private:
  const SourceFile& source_;
  const ContentCheck& check_;
};

}  // namespace engine
