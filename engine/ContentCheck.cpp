#include "engine/ContentCheck.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace engine {

namespace {
// Read in pieces of this size: enough to keep the requests few, small enough to see a stop soon.
constexpr std::uint32_t kPiece = 256 << 10;
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
bool NotFound(DWORD error) { return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND; }
}  // namespace

CopyResult ContentCheck::Check(const platform::HeldFolder& folder, std::wstring_view name) const {
  platform::FileInFolder entry;
  if (const DWORD error = entry.Open(folder, name, FILE_READ_DATA, kShareAll)) {
    if (NotFound(error)) return {Outcome::Missing};
    return {Outcome::Failed, error};
  }
  if (entry.GetKind() != platform::FileInFolder::Kind::File) return {Outcome::Differs};
  if (source_.IsSameFile(entry)) return {Outcome::SameFile};
  bool same = false;
  if (const DWORD error = Compare(entry, same)) return {Outcome::Failed, error};
  return {same ? Outcome::Current : Outcome::Differs};
}

DWORD ContentCheck::Compare(platform::FileInFolder& entry, bool& same) const {
  same = false;
  const std::uint64_t size = source_.Size();
  if (entry.Size() != size) return 0;
  std::vector<char> buffer(static_cast<size_t>(std::min<std::uint64_t>(size, kPiece)));
  SourceFile::Window window;
  std::uint64_t windowAt = 0;
  bool mapped = false;
  for (std::uint64_t at = 0; at < size;) {
    if (stop_) return ERROR_CANCELLED;
    const char* expected = nullptr;
    std::uint64_t left = size - at;
    if (source_.InMemory()) {
      expected = source_.Bytes().data() + at;
    } else {
      // The view that holds `at`; a read never reaches past it.
      const std::uint64_t wanted = at - at % SourceFile::kWindow;
      if (!mapped || wanted != windowAt) {
        window = SourceFile::Window();
        if (const DWORD error = source_.Map(wanted, window)) return error;
        windowAt = wanted;
        mapped = true;
      }
      expected = window.data + (at - windowAt);
      left = std::min<std::uint64_t>(left, windowAt + window.size - at);
    }
    std::uint32_t got = 0;
    if (const DWORD error = entry.Read(buffer.data(), static_cast<std::uint32_t>(std::min<std::uint64_t>(left, buffer.size())), got))
      return error;
    // Cut short since it was opened: not the same.
    if (got == 0) return 0;
    if (std::memcmp(buffer.data(), expected, got) != 0) return 0;
    at += got;
  }
  same = true;
  return 0;
}

}  // namespace engine
