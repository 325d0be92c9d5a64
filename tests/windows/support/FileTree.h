#pragma once
// Real folder trees for tests: made in the temporary folder, read back exactly, removed again.
// Paths are absolute; the helpers reach every name through the verbatim form, so folders
// such as "..." or "name." can be made and checked as well.
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

namespace testing_support {

// A new empty folder below the temporary folder; removed with everything in it at destruction.
class TempTree {
 public:
  TempTree();
  ~TempTree();
  TempTree(const TempTree&) = delete;
  TempTree& operator=(const TempTree&) = delete;
  const std::wstring& Root() const { return root_; }
  // Root + "\" + relative.
  std::wstring operator/(const std::wstring& relative) const { return root_ + L"\\" + relative; }

 private:
  std::wstring root_;
};

std::wstring Verbatim(const std::wstring& absolute);
void MakeFolder(const std::wstring& path, DWORD attributes = 0);
void WriteBytes(const std::wstring& path, const std::string& bytes);
std::optional<std::string> ReadBytes(const std::wstring& path);
// The names in a folder, sorted, without "." and "..".
std::vector<std::wstring> Entries(const std::wstring& folder);
DWORD Attributes(const std::wstring& path);
void RemoveTree(const std::wstring& path);
// Some bytes that differ for each seed, zero bytes included.
std::string SomeBytes(unsigned seed, size_t size);

}  // namespace testing_support
