#pragma once
// The chosen file, opened once for the whole run: what every copy carries over is read here
// once. A small file is held in memory; a large one is read from the one open handle, never
// held whole.
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/StreamAccess.h"
#include "platform/Unique.h"

namespace engine {

class SourceFile {
 public:
  // Files up to this size are read into memory once; larger ones are streamed.
  static constexpr std::uint64_t kInMemoryLimit = 1 << 20;

  // 0 when the file could be opened and read, else the platform's error code.
  DWORD Open(const std::wstring& path, StreamAccess& streams);

  std::uint64_t Size() const { return size_; }
  DWORD Attributes() const { return attributes_; }
  FILETIME LastWrite() const { return lastWrite_; }
  bool InMemory() const { return inMemory_; }
  const std::string& Bytes() const { return bytes_; }
  const std::vector<NamedStream>& Streams() const { return streams_; }
  // Reads up to `size` bytes at `offset` (any thread); 0 or the platform's error code.
  DWORD ReadAt(std::uint64_t offset, char* into, DWORD size, DWORD& got) const;
  // Whether the open file is the chosen file itself (another name for it counts too).
  bool IsSameFile(HANDLE other) const;

 private:
  platform::UniqueFile file_;
  std::uint64_t size_ = 0;
  DWORD attributes_ = 0;
  FILETIME lastWrite_{};
  DWORD volume_ = 0;
  std::uint64_t index_ = 0;
  bool inMemory_ = false;
  std::string bytes_;
  std::vector<NamedStream> streams_;
};

}  // namespace engine
