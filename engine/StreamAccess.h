#pragma once
// The alternate data streams of a file (among them the mark that a file came from the
// internet), read once from the chosen file and written to every copy. A seam: tests put in
// their own where the file system has no streams.
#include <windows.h>

#include <string>
#include <vector>

namespace engine {

struct NamedStream {
  std::wstring name;  // as the platform lists it, e.g. L":Zone.Identifier:$DATA"
  std::string bytes;
};

class StreamAccess {
 public:
  virtual ~StreamAccess() = default;
  // The file's alternate streams, the unnamed main stream left out; none where the file system
  // keeps no streams.
  virtual std::vector<NamedStream> Read(const std::wstring& file) = 0;
  // Writes one stream onto the file; 0 or the platform's error code.
  virtual DWORD Write(const std::wstring& file, const NamedStream& stream) = 0;
};

}  // namespace engine
