#include "ui/SafeFileCopy.h"

#include <windows.h>

#include <cwchar>
#include <optional>

#include "core/CopyRules.h"
#include "ui/Scoped.h"

namespace ui {

std::function<void(const std::wstring&)> SafeFileCopy::Observer;

namespace {

// The entry itself, not what a link at that name points to.
bool EntryInfo(const std::wstring& path, BY_HANDLE_FILE_INFORMATION& info) {
  UniqueFile h(::CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                             nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  return h && ::GetFileInformationByHandle(h.get(), &info);
}

bool SameFile(const BY_HANDLE_FILE_INFORMATION& a, const BY_HANDLE_FILE_INFORMATION& b) {
  return a.dwVolumeSerialNumber == b.dwVolumeSerialNumber && a.nFileIndexHigh == b.nFileIndexHigh &&
         a.nFileIndexLow == b.nFileIndexLow;
}

// The source as learnt in the current batch.
struct SourceInfo {
  std::wstring path;
  BY_HANDLE_FILE_INFORMATION info;
};
int batches = 0;
std::optional<SourceInfo> cachedSource;

bool SourceEntryInfo(const std::wstring& source, BY_HANDLE_FILE_INFORMATION& info) {
  if (cachedSource && cachedSource->path == source) {
    info = cachedSource->info;
    return true;
  }
  if (!EntryInfo(source, info)) return false;
  if (batches > 0) cachedSource = SourceInfo{source, info};
  return true;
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

}  // namespace

SafeFileCopy::Batch::Batch() { ++batches; }

SafeFileCopy::Batch::~Batch() {
  if (--batches == 0) cachedSource.reset();
}

bool SafeFileCopy::Copy(const std::wstring& source, const std::wstring& destination, bool failIfExists) {
  if (Observer) Observer(destination);
  // Creating a new file never touches an existing entry; this is the whole work when the
  // destination holds no copy yet.
  if (::CopyFileW(source.c_str(), destination.c_str(), TRUE)) return true;
  if (failIfExists || !AlreadyExists(::GetLastError())) return false;

  BY_HANDLE_FILE_INFORMATION existing{}, original{};
  if (!EntryInfo(destination, existing) || !SourceEntryInfo(source, original)) return false;
  if (SameFile(existing, original)) return false;
  if (core::KeepsExistingEntry(existing.dwFileAttributes, original.dwFileAttributes)) return false;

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
  // Renaming replaces the entry itself; nothing is written through it.
  if (::MoveFileExW(temp.c_str(), destination.c_str(), MOVEFILE_REPLACE_EXISTING)) return true;
  RemoveTemporary(temp);
  return false;
}

}  // namespace ui
