#pragma once
// Questions to the file system about a path, asked of the path as typed.
#include <string>
#include <string_view>

namespace platform {

// True exactly when the path names an existing folder.
bool DirectoryExists(const std::wstring& path);
// True exactly when the path names an existing entry that is not a folder.
bool FileExists(const std::wstring& path);
// The path resolved by the platform against the current folder at this moment; empty when
// the platform cannot resolve it.
std::wstring FullPathName(const std::wstring& path);
// The name with case folded as the file system compares names (upper case, invariant rules).
std::wstring FoldCase(std::wstring_view name);

}  // namespace platform
