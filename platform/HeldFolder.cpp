#include "platform/HeldFolder.h"

#include "core/Paths.h"
#include "platform/FileSystem.h"
#include "platform/NtCalls.h"

namespace platform {

namespace {
// Enough to list it and to see its own attributes and name. Creating entries in it is checked
// against the folder itself when it happens, so this handle needs no more.
constexpr ACCESS_MASK kFolderAccess = FILE_LIST_DIRECTORY | FILE_TRAVERSE | FILE_READ_ATTRIBUTES;
// Others may go on using, renaming or removing it: a held folder renamed meanwhile still
// receives the work, and nothing else.
constexpr ULONG kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
}  // namespace

bool HeldFolder::IsEntryName(std::wstring_view name) {
  return !name.empty() && name != L"." && name != L".." && name.find_first_of(L"\\/") == std::wstring_view::npos;
}

DWORD HeldFolder::OpenPath(const std::wstring& path) {
  handle_.reset();
  volumeName_.clear();
  // The verbatim form takes the path literally and at any length; made from the path as the
  // platform resolves it at this moment, so what is typed means what it always meant.
  const std::wstring verbatim = VerbatimPath(path);
  if (verbatim.empty()) return ERROR_BAD_PATHNAME;
  HANDLE opened = ::CreateFileW(verbatim.c_str(), kFolderAccess | SYNCHRONIZE, kShareAll, nullptr, OPEN_EXISTING,
                                FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (opened == INVALID_HANDLE_VALUE) {
    // A folder that is not there is a path not found, as a listing of it would say.
    const DWORD error = ::GetLastError();
    return error == ERROR_FILE_NOT_FOUND ? ERROR_PATH_NOT_FOUND : error;
  }
  return Adopt(opened, false, {}, nullptr, true);
}

DWORD HeldFolder::OpenChild(const HeldFolder& parent, std::wstring_view name, bool followLinks) {
  handle_.reset();
  volumeName_.clear();
  if (!IsEntryName(name)) return ERROR_INVALID_NAME;
  const ULONG options = FILE_DIRECTORY_FILE | FILE_OPEN_FOR_BACKUP_INTENT | (followLinks ? 0 : FILE_OPEN_REPARSE_POINT);
  HANDLE opened = nullptr;
  const DWORD error = nt::Open(parent.Handle(), name, kFolderAccess, kShareAll, FILE_OPEN, options, opened);
  // A file under that name: the platform says "not a folder" in its own words.
  if (error == ERROR_DIRECTORY || error == ERROR_FILE_INVALID) return ERROR_DIRECTORY;
  if (error) return error;
  return Adopt(opened, !followLinks, name, &parent, followLinks);
}

DWORD HeldFolder::CreateChild(const HeldFolder& parent, std::wstring_view name) {
  handle_.reset();
  volumeName_.clear();
  if (!IsEntryName(name)) return ERROR_INVALID_NAME;
  HANDLE opened = nullptr;
  // FILE_CREATE never opens what is there, a link included.
  const ULONG options = FILE_DIRECTORY_FILE | FILE_OPEN_FOR_BACKUP_INTENT | FILE_OPEN_REPARSE_POINT;
  if (const DWORD error = nt::Open(parent.Handle(), name, kFolderAccess, kShareAll, FILE_CREATE, options, opened))
    return error == ERROR_FILE_EXISTS ? ERROR_ALREADY_EXISTS : error;
  return Adopt(opened, true, name, &parent, false);
}

DWORD HeldFolder::Adopt(HANDLE opened, bool checkName, std::wstring_view name, const HeldFolder* parent, bool followLinks) {
  UniqueFile held(opened);
  nt::Described described;
  if (const DWORD error = nt::Describe(held.get(), described)) return error;
  if (!(described.attributes & FILE_ATTRIBUTE_DIRECTORY)) return ERROR_DIRECTORY;
  if ((described.attributes & FILE_ATTRIBUTE_REPARSE_POINT) && !followLinks) return kErrorLink;
  // The object held must be the one under the parent's name plus this name: a platform that
  // followed a link regardless reached something that has another name.
  if (checkName && !nt::IsEntryItself(described.name, parent->volumeName_, name)) return kErrorLink;
  handle_ = std::move(held);
  volumeName_ = std::move(described.name);
  fileId_ = described.index;
  return 0;
}

DWORD HeldFolder::Identify(Identity& identity) const {
  // A file system that tells no serial number (Wine's drives mapped onto some Linux mounts) is
  // taken as one volume: its folders are still told apart by their ids.
  if (nt::VolumeSerial(handle_.get(), identity.volume)) identity.volume = 0;
  identity.file = fileId_;
  return 0;
}

}  // namespace platform
