#include "ui/SafeFileCopy.h"

#include <windows.h>
#include <winternl.h>

#include <cstring>
#include <cwchar>
#include <optional>
#include <vector>

#include "core/CopyRules.h"
#include "core/Paths.h"
#include "ui/FileSystem.h"
#include "ui/Scoped.h"

namespace ui {

std::function<void(const std::wstring&)> SafeFileCopy::Observer;

namespace {

// Opens the entry itself, not what a link at that name points to.
UniqueFile OpenEntry(const std::wstring& path, DWORD access) {
  return UniqueFile(::CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
}

// The file's index on its volume. Asked of the file system directly: the Win32 calls that
// return it also look up the volume's serial number, which costs several times an open.
std::optional<ULONGLONG> FileIndex(HANDLE file) {
  struct {
    LARGE_INTEGER IndexNumber;
  } info{};
  IO_STATUS_BLOCK io{};
  constexpr auto kFileInternalInformation = static_cast<FILE_INFORMATION_CLASS>(6);
  if (::NtQueryInformationFile(file, &io, &info, sizeof(info), kFileInternalInformation) < 0) return std::nullopt;
  return static_cast<ULONGLONG>(info.IndexNumber.QuadPart);
}

struct Identity {
  DWORD volume;
  ULONGLONG index;
};

std::optional<Identity> FullIdentity(HANDLE file) {
  BY_HANDLE_FILE_INFORMATION info;
  if (!::GetFileInformationByHandle(file, &info)) return std::nullopt;
  return Identity{info.dwVolumeSerialNumber, static_cast<ULONGLONG>(info.nFileIndexHigh) << 32 | info.nFileIndexLow};
}

// What a replacement needs to know of the source, learnt once per source in a batch.
struct SourceFacts {
  std::wstring path;
  DWORD attributes;
  Identity identity;
};
int batches = 0;
std::optional<SourceFacts> cachedSource;

const SourceFacts* Source(const std::wstring& path) {
  if (cachedSource && cachedSource->path == path) return &*cachedSource;
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  UniqueFile file = OpenEntry(path, FILE_READ_ATTRIBUTES);
  if (attributes == INVALID_FILE_ATTRIBUTES || !file) return nullptr;
  const std::optional<Identity> identity = FullIdentity(file.get());
  if (!identity) return nullptr;
  cachedSource = SourceFacts{path, attributes, *identity};
  return &*cachedSource;
}

// Whether the entry at `path` is the source file itself (the same file under another name
// counts too). Undecided counts as the same: the entry is then left alone.
bool IsSource(const std::wstring& path, const SourceFacts& source) {
  UniqueFile file = OpenEntry(path, FILE_READ_ATTRIBUTES);
  if (!file) return true;
  const std::optional<ULONGLONG> index = FileIndex(file.get());
  if (index && *index != source.identity.index) return false;
  // The same index, or none to be had: only the volume as well decides.
  const std::optional<Identity> identity = FullIdentity(file.get());
  return !identity || (identity->volume == source.identity.volume && identity->index == source.identity.index);
}

// The native form of a path, as a rename by handle takes it: "\??\C:\..." or "\??\UNC\...".
// A verbatim path stands as it is; any other is first resolved as the platform resolves it.
std::wstring NativePath(const std::wstring& path) {
  std::wstring verbatim = core::VerbatimForm(path.rfind(L"\\\\?\\", 0) == 0 ? path : FullPathName(path));
  if (verbatim.empty()) return {};
  verbatim[1] = L'?';  // "\\?\" becomes "\??\"
  return verbatim;
}

// Moves `from` over the entry at `to`, replacing the entry itself.
bool RenameOver(const std::wstring& from, const std::wstring& to) {
  const std::wstring target = NativePath(to);
  if (target.empty()) return false;
  UniqueFile file(::CreateFileW(from.c_str(), DELETE | SYNCHRONIZE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  if (!file) return false;
  const size_t nameBytes = target.size() * sizeof(wchar_t);
  std::vector<unsigned char> buffer(sizeof(FILE_RENAME_INFO) + nameBytes);
  auto* info = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
  info->ReplaceIfExists = TRUE;
  info->RootDirectory = nullptr;
  info->FileNameLength = static_cast<DWORD>(nameBytes);
  memcpy(info->FileName, target.data(), nameBytes);
  return ::SetFileInformationByHandle(file.get(), FileRenameInfo, info, static_cast<DWORD>(buffer.size()));
}

bool AlreadyExists(DWORD error) { return error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS; }

// A name of our own beside the destination (the destination's folder part kept as written).
std::wstring TemporaryName(const std::wstring& destination, unsigned serial) {
  static const DWORD pid = ::GetCurrentProcessId();
  wchar_t name[48];
  swprintf(name, 48, L"~QENFanlet-%lx-%x.tmp", static_cast<unsigned long>(pid), serial);
  const size_t cut = destination.find_last_of(L"\\/");
  return (cut == std::wstring::npos ? std::wstring() : destination.substr(0, cut + 1)) + name;
}

void RemoveTemporary(const std::wstring& temp) {
  if (::DeleteFileW(temp.c_str())) return;
  // The copy took over the source's attributes; a read-only temporary file must be unlocked first.
  ::SetFileAttributesW(temp.c_str(), FILE_ATTRIBUTE_NORMAL);
  ::DeleteFileW(temp.c_str());
}

bool Replace(const std::wstring& source, const std::wstring& destination, DWORD existingAttributes) {
  const SourceFacts* facts = Source(source);
  if (!facts) return false;
  if (core::KeepsExistingEntry(existingAttributes, facts->attributes)) return false;
  if (IsSource(destination, *facts)) return false;

  static unsigned serial = 0;
  std::wstring temp;
  for (int attempt = 0;; ++attempt) {
    temp = TemporaryName(destination, serial++);
    if (::CopyFileW(source.c_str(), temp.c_str(), TRUE)) break;
    const DWORD error = ::GetLastError();
    if (AlreadyExists(error) && attempt < 16) continue;  // someone else's file: try another name
    if (!AlreadyExists(error)) RemoveTemporary(temp);    // a copy that failed part-way
    return false;
  }
  if (RenameOver(temp, destination)) return true;
  RemoveTemporary(temp);
  return false;
}

}  // namespace

SafeFileCopy::Batch::Batch() { ++batches; }

SafeFileCopy::Batch::~Batch() {
  if (--batches == 0) cachedSource.reset();
}

bool SafeFileCopy::Copy(const std::wstring& source, const std::wstring& destination, bool failIfExists) {
  if (Observer) Observer(destination);
  // Creating a new file never touches an existing entry; this is the whole work when the
  // destination holds no copy yet (asking first would cost a second lookup of a missing name).
  if (::CopyFileW(source.c_str(), destination.c_str(), TRUE)) return true;
  if (failIfExists || !AlreadyExists(::GetLastError())) return false;
  const DWORD existing = ::GetFileAttributesW(destination.c_str());
  if (existing == INVALID_FILE_ATTRIBUTES) return false;
  const bool replaced = Replace(source, destination, existing);
  if (batches == 0) cachedSource.reset();
  return replaced;
}

}  // namespace ui
