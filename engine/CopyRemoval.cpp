#include "engine/CopyRemoval.h"

#include "core/CopyRules.h"
#include "platform/FileInFolder.h"

namespace engine {

namespace {
bool NotFound(DWORD error) { return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND; }
}  // namespace

CopyResult CopyRemoval::Remove(const platform::HeldFolder& folder, std::wstring_view name, bool force, bool dryRun) const {
  // Nobody may write it while it is compared and removed; readers and deleters may stay.
  platform::FileInFolder entry;
  if (const DWORD error =
          entry.Open(folder, name, FILE_READ_DATA | DELETE | FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_DELETE)) {
    if (NotFound(error)) return {Outcome::Missing};
    return {Outcome::Failed, error};
  }
  if (entry.GetKind() != platform::FileInFolder::Kind::File) return {Outcome::Differs};
  if (source_.IsSameFile(entry)) return {Outcome::SameFile};
  bool same = false;
  if (const DWORD error = check_.Compare(entry, same)) return {Outcome::Failed, error};
  if (!same && !force) return {Outcome::Differs};
  const DWORD attributes = entry.Attributes();
  if (!force) {
    if (const std::uint32_t protection = core::ProtectionOf(attributes, source_.Attributes())) return {Outcome::Failed, protection};
  }
  if (dryRun) return {Outcome::Removed};
  // A read-only file cannot be deleted: the bit goes first, and comes back if the delete fails.
  const bool readOnly = attributes & FILE_ATTRIBUTE_READONLY;
  if (readOnly) {
    if (const DWORD error = entry.SetBasic(attributes & ~FILE_ATTRIBUTE_READONLY, nullptr)) return {Outcome::Failed, error};
  }
  if (const DWORD error = entry.SetDeleteOnClose(true)) {
    if (readOnly) entry.SetBasic(attributes, nullptr);
    return {Outcome::Failed, error};
  }
  entry.Close();
  return {Outcome::Removed};
}

}  // namespace engine
