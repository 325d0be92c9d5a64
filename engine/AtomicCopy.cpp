#include "engine/AtomicCopy.h"

#include <algorithm>

#include "core/CopyRules.h"
#include "core/Paths.h"
#include "engine/TemporaryFile.h"
#include "platform/FileSystem.h"
#include "platform/Unique.h"

namespace engine {

namespace {
// Writes of a large file are this big at most, so that a stop is seen soon.
constexpr size_t kPiece = 8 << 20;

bool AlreadyExists(DWORD error) { return error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS; }

// Whether what the entry at the destination says ends the copy there (kept, the chosen file
// itself, refused), rather than letting it go ahead as a new copy or a replacement.
bool Decided(const CopyResult& entry) { return entry.outcome != Outcome::Copied && entry.outcome != Outcome::Replaced; }

// Writes all of it: a short write is followed by another, which then gives the platform's reason
// (a full disk shows as a short write first).
DWORD WriteAll(HANDLE file, const char* data, std::uint64_t size) {
  while (size > 0) {
    DWORD put = 0;
    const DWORD ask = static_cast<DWORD>(std::min<std::uint64_t>(size, 1u << 30));
    if (!::WriteFile(file, data, ask, &put, nullptr)) return ::GetLastError();
    if (put == 0) return ERROR_WRITE_FAULT;
    data += put;
    size -= put;
  }
  return 0;
}

// Why an existing entry refused to be replaced. The platform answers "access denied" both for an
// entry it protects and for one that another program holds open without letting it be deleted;
// the second is a sharing violation, which may pass, and is told so.
DWORD ReplaceRefusal(const std::wstring& destination, DWORD error) {
  if (error != ERROR_ACCESS_DENIED) return error;
  platform::UniqueFile probe(::CreateFileW(destination.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                           nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  return !probe && ::GetLastError() == ERROR_SHARING_VIOLATION ? ERROR_SHARING_VIOLATION : error;
}

// The native form of a path, as a rename by handle takes it: "\??\C:\..." or "\??\UNC\...".
// A verbatim path stands as it is; any other is first resolved as the platform resolves it.
std::wstring NativePath(const std::wstring& path) {
  std::wstring verbatim = core::VerbatimForm(path.rfind(L"\\\\?\\", 0) == 0 ? path : platform::FullPathName(path));
  if (verbatim.empty()) return {};
  verbatim[1] = L'?';  // "\\?\" becomes "\??\"
  return verbatim;
}

// The folder part of a path, with its separator ("" for a bare name).
std::wstring FolderPart(const std::wstring& path) {
  const size_t cut = path.find_last_of(L"\\/");
  return cut == std::wstring::npos ? std::wstring() : path.substr(0, cut + 1);
}
}  // namespace

AtomicCopy::AtomicCopy(const SourceFile& source, StreamAccess& streams, const std::atomic<bool>& stop)
    : source_(source), streams_(streams), stop_(stop), stale_(source) {}

CopyResult AtomicCopy::Decide(const std::wstring& destination, bool overwrite) const {
  // The entry itself, not what a link at that name points to.
  platform::UniqueFile entry(::CreateFileW(destination.c_str(), FILE_READ_ATTRIBUTES,
                                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                           FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  if (!entry) {
    const DWORD error = ::GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return {Outcome::Copied};
    return {Outcome::Failed, error};
  }
  if (source_.IsSameFile(entry.get())) return {Outcome::SameFile};
  if (!overwrite) return {Outcome::Kept};
  FILE_BASIC_INFO basic{};
  if (!::GetFileInformationByHandleEx(entry.get(), FileBasicInfo, &basic, sizeof(basic))) return {Outcome::Failed, ::GetLastError()};
  // What the platform's copy refuses to overwrite (read-only, a folder, hidden or system) stays.
  if (core::KeepsExistingEntry(basic.FileAttributes, source_.Attributes())) return {Outcome::Failed, ERROR_ACCESS_DENIED};
  return {Outcome::Replaced};
}

DWORD AtomicCopy::WriteData(HANDLE file) const {
  if (source_.InMemory()) return WriteAll(file, source_.Bytes().data(), source_.Size());
  for (std::uint64_t at = 0; at < source_.Size(); at += SourceFile::kWindow) {
    SourceFile::Window window;
    if (const DWORD error = source_.Map(at, window)) return error;
    for (size_t done = 0; done < window.size; done += kPiece) {
      if (stop_) return ERROR_CANCELLED;
      if (const DWORD error = WriteAll(file, window.data + done, std::min<size_t>(kPiece, window.size - done))) return error;
    }
  }
  return 0;
}

DWORD AtomicCopy::Prepare(TemporaryFile& temp, const std::wstring& folder) const {
  if (const DWORD error = temp.Create(folder, stale_)) return error;
  // The streams first: a file marked for deletion cannot be opened again to write them.
  for (const NamedStream& stream : source_.Streams())
    if (const DWORD error = streams_.Write(temp.Path(), stream)) return error;
  if (const DWORD error = temp.Protect()) return error;
  if (const DWORD error = WriteData(temp.Handle())) return error;
  return temp.Finish(source_.Attributes(), source_.LastWrite());
}

bool AtomicCopy::LinksWork(TemporaryFile& temp, const std::wstring& nativeTarget) {
  Links known = links_;
  if (known == Links::Unknown) {
    known = temp.CanLink(FolderPart(nativeTarget)) ? Links::Work : Links::Refused;
    links_ = known;
  }
  return known == Links::Work;
}

CopyResult AtomicCopy::Write(const std::wstring& destination, bool overwrite) {
  const std::wstring target = NativePath(destination);
  if (target.empty()) return {Outcome::Failed, ERROR_INVALID_NAME};
  const std::wstring folder = FolderPart(destination);
  // Whether the name is taken decides first when a copy would be written in vain (a large one)
  // or when the last destination was taken too (a run over earlier copies). Otherwise the copy
  // is written straight away, and publishing it tells whether the name was free (one lookup less).
  bool exists = false;
  if (!source_.InMemory() || namesTaken_) {
    const CopyResult entry = Decide(destination, overwrite);
    namesTaken_ = entry.outcome != Outcome::Copied;
    if (Decided(entry)) return entry;
    exists = entry.outcome == Outcome::Replaced;
  }
  // The copy takes its name as a second link, the cheapest way. Where the volume cannot link,
  // it is renamed into place, and the run remembers that.
  bool linkRefused = false;
  if (links_ != Links::Refused) {
    TemporaryFile temp(TemporaryFile::Kind::Linked);
    if (const DWORD error = Prepare(temp, folder)) return {Outcome::Failed, error};
    // Replacing by a link is asked only where links are known to work: a platform that cannot
    // link may remove the entry it was to replace before it fails.
    while (!exists || LinksWork(temp, target)) {
      const DWORD error = temp.LinkTo(target, exists);
      if (!error) {
        links_ = Links::Work;
        namesTaken_ = exists;
        return {exists ? Outcome::Replaced : Outcome::Copied};
      }
      if (!exists && AlreadyExists(error)) {
        // The name is taken: by the chosen file, by an earlier copy, or by an entry that
        // appeared meanwhile. Without Overwrite it is kept, whatever it is.
        namesTaken_ = true;
        const CopyResult entry = Decide(destination, overwrite);
        if (Decided(entry)) return entry;
        exists = true;  // replaced; also when it went meanwhile, which a replacement copes with
        continue;
      }
      // An entry held or protected refuses to be replaced, and stays. Any other failure, or an
      // entry gone (removed by a platform that then could not link), and the copy is renamed
      // into place instead.
      const bool refused = error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION;
      if (exists && refused && ::GetFileAttributesW(destination.c_str()) != INVALID_FILE_ATTRIBUTES)
        return {Outcome::Failed, ReplaceRefusal(destination, error)};
      linkRefused = true;
      break;
    }
  }
  TemporaryFile temp(TemporaryFile::Kind::Renamed);
  if (const DWORD error = Prepare(temp, folder)) return {Outcome::Failed, error};
  DWORD error = temp.RenameTo(target, exists);
  if (!error) {
    if (linkRefused) links_ = Links::Refused;
    return {exists ? Outcome::Replaced : Outcome::Copied};
  }
  if (exists) return {Outcome::Failed, ReplaceRefusal(destination, error)};
  if (!AlreadyExists(error)) return {Outcome::Failed, error};
  namesTaken_ = true;
  const CopyResult entry = Decide(destination, overwrite);
  if (Decided(entry)) return entry;
  error = temp.RenameTo(target, true);
  if (!error) return {Outcome::Replaced};
  return {Outcome::Failed, ReplaceRefusal(destination, error)};
}

}  // namespace engine
