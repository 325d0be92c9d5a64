#include "engine/ReadOnlyLift.h"

#include "platform/FileInFolder.h"

namespace engine {

namespace {
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
}  // namespace

DWORD ReadOnlyLift::Lift(const platform::HeldFolder& folder, std::wstring_view name) {
  platform::FileInFolder entry;
  if (const DWORD error = entry.Open(folder, name, FILE_WRITE_ATTRIBUTES, kShareAll)) {
    // Gone meanwhile: nothing to lift, and the replacement copes.
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? 0 : error;
  }
  if (entry.GetKind() != platform::FileInFolder::Kind::File || !(entry.Attributes() & FILE_ATTRIBUTE_READONLY)) return 0;
  const DWORD attributes = entry.Attributes();
  if (const DWORD error = entry.SetBasic(attributes & ~FILE_ATTRIBUTE_READONLY, nullptr)) return error;
  folder_ = &folder;
  name_ = name;
  attributes_ = attributes;
  index_ = entry.Index();
  return 0;
}

ReadOnlyLift::~ReadOnlyLift() {
  if (!folder_) return;
  platform::FileInFolder entry;
  if (entry.Open(*folder_, name_, FILE_WRITE_ATTRIBUTES, kShareAll) || entry.GetKind() != platform::FileInFolder::Kind::File ||
      entry.Index() != index_)
    return;
  entry.SetBasic(attributes_, nullptr);
}

}  // namespace engine
