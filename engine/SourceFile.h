#pragma once
// The chosen file, opened once for the whole run: what every copy carries over is read here
// once. A small file is held in memory; a larger one is never read into the program's memory:
// its copies are written straight from a view of the open file, a window at a time.
#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/StreamAccess.h"
#include "platform/FileInFolder.h"
#include "platform/Unique.h"

namespace engine {

class SourceFile {
 public:
  // Files up to this size are read into memory once.
  static constexpr std::uint64_t kInMemoryLimit = 1 << 20;
  // A larger file is seen through views of this size (a multiple of the platform's allocation
  // granularity); the first stays for the run, later ones are made for the copy in hand.
  static constexpr std::uint64_t kWindow = 64 << 20;

  // Part of a larger file, mapped from the open file.
  struct Window {
    const char* data = nullptr;
    std::size_t size = 0;
    platform::UniqueView owned;  // empty for the view held for the run
  };

  // 0 when the file could be opened and read, its streams included, else the platform's error
  // code. The path is taken as typed, opened in its verbatim form (any length).
  DWORD Open(const std::wstring& path, StreamAccess& streams);
  // 0 while the file's size, last-write and change times are those it had when opened, else
  // core::kErrorSourceChanged (or the platform's error code when they cannot be asked). Asked
  // before each copy is published: a file changed by a writer the sharing rules do not hold
  // (on a file server, by the server itself) would give copies of mixed content.
  DWORD CheckUnchanged() const;

  std::uint64_t Size() const { return size_; }
  DWORD Attributes() const { return attributes_; }
  FILETIME LastWrite() const { return lastWrite_; }
  bool InMemory() const { return inMemory_; }
  const std::string& Bytes() const { return bytes_; }
  // The window of a larger file that begins at `offset`, a multiple of kWindow below Size()
  // (any thread); 0 or the platform's error code.
  DWORD Map(std::uint64_t offset, Window& window) const;
  const std::vector<NamedStream>& Streams() const { return streams_; }
  // Whether the entry opened is the chosen file itself (another name for it counts too).
  bool IsSameFile(const platform::FileInFolder& other) const;

 private:
  platform::UniqueFile file_;
  std::uint64_t size_ = 0;
  DWORD attributes_ = 0;
  FILETIME lastWrite_{};
  std::int64_t changeTime_ = 0;
  DWORD volume_ = 0;
  std::uint64_t index_ = 0;
  bool inMemory_ = false;
  std::string bytes_;
  platform::UniqueMapping mapping_;
  platform::UniqueView first_;
  std::vector<NamedStream> streams_;
};

}  // namespace engine
