#include "engine/AtomicCopy.h"

#include <algorithm>

#include "core/CopyOutcome.h"
#include "core/CopyRules.h"
#include "engine/ReadOnlyLift.h"
#include "engine/TemporaryFile.h"
#include "platform/FileInFolder.h"

namespace engine {

namespace {
// A large file is written from its view in pieces of this size: under Wine, larger writes from a
// mapped view were measured several times slower (one 4 MiB write 2.5 times CopyFileW's time, 64 KiB
// pieces 0.9), and a stop is seen soon.
constexpr size_t kPiece = 64 << 10;
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
// A folder (or anything else that is not a file) under the copy's name: ERROR_DIRECTORY_NOT_SUPPORTED,
// "an operation is not supported on a directory".
constexpr DWORD kErrorNotAFile = 336;

bool AlreadyExists(DWORD error) { return error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS; }
bool NotFound(DWORD error) { return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND; }

// Whether what the entry under the name says ends the copy there (kept, the chosen file
// itself, refused), rather than letting it go ahead as a new copy or a replacement.
bool Decided(const CopyResult& entry) { return entry.outcome != Outcome::Copied && entry.outcome != Outcome::Replaced; }

// Why an existing entry refused to be replaced. The platform answers "access denied" both for an
// entry it protects and for one that another program holds open, even one that lets it be
// deleted; an entry that we may open to delete is held, which may pass, and is told so (a
// sharing violation, worth a retry).
DWORD ReplaceRefusal(const platform::HeldFolder& folder, std::wstring_view name, DWORD error) {
  if (error != ERROR_ACCESS_DENIED) return error;
  platform::FileInFolder probe;
  const DWORD opened = probe.Open(folder, name, DELETE, kShareAll);
  if (opened == ERROR_SHARING_VIOLATION) return ERROR_SHARING_VIOLATION;
  return !opened && probe.GetKind() == platform::FileInFolder::Kind::File ? ERROR_SHARING_VIOLATION : error;
}
}  // namespace

AtomicCopy::AtomicCopy(const SourceFile& source, StreamAccess& streams, const std::atomic<bool>& stop, bool force)
    : source_(source), streams_(streams), stop_(stop), force_(force), stale_(source) {}

CopyResult AtomicCopy::Decide(const platform::HeldFolder& folder, std::wstring_view name, bool overwrite) const {
  platform::FileInFolder entry;
  if (const DWORD error = entry.Open(folder, name, 0, kShareAll)) {
    if (NotFound(error)) return {Outcome::Copied};
    return {Outcome::Failed, error};
  }
  switch (entry.GetKind()) {
    case platform::FileInFolder::Kind::Link:
      // A link to a folder is no file either, and cannot be replaced by one.
      if (entry.Attributes() & FILE_ATTRIBUTE_DIRECTORY) return {Outcome::Failed, kErrorNotAFile};
      // The link itself is the entry: kept, or replaced as an entry, whatever it points to.
      return {overwrite ? Outcome::Replaced : Outcome::Kept};
    case platform::FileInFolder::Kind::Folder:
      // Not a copy, and never one: the folder holds none, with or without Overwrite.
      return {Outcome::Failed, kErrorNotAFile};
    case platform::FileInFolder::Kind::File: break;
  }
  if (source_.IsSameFile(entry)) return {Outcome::SameFile};
  if (!overwrite) return {Outcome::Kept};
  // What the platform's copy refuses to overwrite (read-only, hidden or system) stays, unless forced.
  if (!force_) {
    if (const std::uint32_t protection = core::ProtectionOf(entry.Attributes(), source_.Attributes())) return {Outcome::Failed, protection};
  }
  return {Outcome::Replaced};
}

CopyResult AtomicCopy::DecideTaken(const platform::HeldFolder& folder, std::wstring_view name, bool overwrite) const {
  const CopyResult entry = Decide(folder, name, overwrite);
  if (entry.outcome != Outcome::Copied) return entry;
  return {overwrite ? Outcome::Replaced : Outcome::Kept};
}

DWORD AtomicCopy::WriteData(platform::FileInFolder& file) const {
  if (source_.InMemory()) return file.Write(source_.Bytes().data(), source_.Size());
  for (std::uint64_t at = 0; at < source_.Size(); at += SourceFile::kWindow) {
    SourceFile::Window window;
    if (const DWORD error = source_.Map(at, window)) return error;
    for (size_t done = 0; done < window.size; done += kPiece) {
      if (stop_) return ERROR_CANCELLED;
      if (const DWORD error = file.Write(window.data + done, std::min<size_t>(kPiece, window.size - done))) return error;
    }
  }
  return 0;
}

DWORD AtomicCopy::Prepare(TemporaryFile& temp, const platform::HeldFolder& folder) const {
  if (const DWORD error = temp.Create(folder, stale_)) return error;
  // The streams first: a file marked for deletion cannot be opened again to write them.
  for (const NamedStream& stream : source_.Streams())
    if (const DWORD error = streams_.Write(temp.File(), stream)) return error;
  if (const DWORD error = temp.Protect()) return error;
  const DWORD written = WriteData(temp.File());
  if (written == ERROR_CANCELLED) return written;
  // A source changed meanwhile gives a copy of mixed content, or a failed read (a file cut
  // short under its view): not published, and said so, whatever the write said.
  if (const DWORD changed = source_.CheckUnchanged()) return changed;
  if (written) return written;
  return temp.Finish(source_.Attributes(), source_.LastWrite());
}

bool AtomicCopy::LinksWork(TemporaryFile& temp) {
  Links known = links_;
  if (known == Links::Unknown) {
    known = temp.CanLink() ? Links::Work : Links::Refused;
    links_ = known;
  }
  return known == Links::Work;
}

CopyResult AtomicCopy::Write(const platform::HeldFolder& folder, std::wstring_view name, bool overwrite) {
  // Whether the name is taken decides first when a copy would be written in vain (a large one)
  // or when the last destination was taken too (a run over earlier copies). Otherwise the copy
  // is written straight away, and publishing it tells whether the name was free (one lookup less).
  // A forced copy looks first: a read-only entry must lose that bit before it can be replaced
  // (and gets it back if the replacement does not happen).
  bool exists = false;
  ReadOnlyLift lift;
  if (!source_.InMemory() || namesTaken_ || force_) {
    const CopyResult entry = Decide(folder, name, overwrite);
    namesTaken_ = entry.outcome != Outcome::Copied;
    if (Decided(entry)) return entry;
    exists = entry.outcome == Outcome::Replaced;
    if (exists && force_) {
      if (const DWORD error = lift.Lift(folder, name)) return {Outcome::Failed, error};
    }
  }
  // The copy takes its name as a second link, the cheapest way. Where the volume cannot link,
  // it is renamed into place, and the run remembers that.
  bool linkRefused = false;
  if (links_ != Links::Refused) {
    TemporaryFile temp(TemporaryFile::Kind::Linked);
    if (const DWORD error = Prepare(temp, folder)) return {Outcome::Failed, error};
    // Replacing by a link is asked only where links are known to work: a platform that cannot
    // link may remove the entry it was to replace before it fails.
    while (!exists || LinksWork(temp)) {
      const DWORD error = temp.LinkTo(name, exists);
      if (!error) {
        links_ = Links::Work;
        namesTaken_ = exists;
        return {exists ? Outcome::Replaced : Outcome::Copied};
      }
      if (!exists && AlreadyExists(error)) {
        // The name is taken: by the chosen file, by an earlier copy, by a link, or by an entry
        // that appeared meanwhile. Without Overwrite it is kept, whatever it is.
        namesTaken_ = true;
        const CopyResult entry = DecideTaken(folder, name, overwrite);
        if (Decided(entry)) return entry;
        exists = true;  // replaced; also when it went meanwhile, which a replacement copes with
        continue;
      }
      // An entry held or protected refuses to be replaced, and stays. Any other failure, or an
      // entry gone (removed by a platform that then could not link), and the copy is renamed
      // into place instead.
      const bool refused = error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION;
      if (exists && refused) {
        platform::FileInFolder entry;
        if (!entry.Open(folder, name, 0, kShareAll)) return {Outcome::Failed, ReplaceRefusal(folder, name, error)};
      }
      linkRefused = true;
      break;
    }
  }
  TemporaryFile temp(TemporaryFile::Kind::Renamed);
  if (const DWORD error = Prepare(temp, folder)) return {Outcome::Failed, error};
  DWORD error = temp.RenameTo(name, exists);
  if (!error) {
    if (linkRefused) links_ = Links::Refused;
    return {exists ? Outcome::Replaced : Outcome::Copied};
  }
  if (exists) return {Outcome::Failed, ReplaceRefusal(folder, name, error)};
  if (!AlreadyExists(error)) return {Outcome::Failed, error};
  namesTaken_ = true;
  const CopyResult entry = DecideTaken(folder, name, overwrite);
  if (Decided(entry)) return entry;
  error = temp.RenameTo(name, true);
  if (!error) return {Outcome::Replaced};
  return {Outcome::Failed, ReplaceRefusal(folder, name, error)};
}

}  // namespace engine
