#pragma once
// The alternate data streams of a file (among them the mark that a file came from the
// internet), read once from the chosen file and written to every copy, each whole or the copy
// is not made. A seam: tests put in their own where the file system has no streams.
#include <windows.h>

#include <string>
#include <vector>

#include "platform/FileInFolder.h"

namespace engine {

struct NamedStream {
  std::wstring name;  // as the platform lists it, e.g. L":Zone.Identifier:$DATA"
  std::string bytes;
};

class StreamAccess {
 public:
  virtual ~StreamAccess() = default;
  // The file's alternate streams, the unnamed main stream left out; none where the file system
  // keeps no streams. 0, or the platform's error code when a stream could not be read whole.
  virtual DWORD Read(const std::wstring& file, std::vector<NamedStream>& streams) = 0;
  // Writes one stream whole onto a new copy, still under its temporary name; 0 or the
  // platform's error code.
  virtual DWORD Write(const platform::FileInFolder& copy, const NamedStream& stream) = 0;
};

}  // namespace engine
