#pragma once
// Questions to the file system about a path, asked of the path as typed.
#include <string>
#include <string_view>

namespace platform {

// The verbatim ("\\?\") form of the path as the platform resolves it at this moment (against the
// current folder), so that it is taken literally and at any length; a volume's root keeps its
// separator ("\\?\C:" alone names the volume itself). A path already verbatim is kept. Empty
// when the path has no such form.
std::wstring VerbatimPath(const std::wstring& path);
// The attributes of the entry the path names (at any length); INVALID_FILE_ATTRIBUTES with the
// platform's error as the last error when there is none or it cannot be asked.
unsigned long AttributesOf(const std::wstring& path);
// True exactly when the path names an existing folder (at any length).
bool DirectoryExists(const std::wstring& path);
// True exactly when the path names an existing entry that is not a folder (at any length).
bool FileExists(const std::wstring& path);
// The path resolved by the platform against the current folder at this moment; empty when
// the platform cannot resolve it.
std::wstring FullPathName(const std::wstring& path);
// The name with case folded as the file system compares names (upper case, invariant rules).
std::wstring FoldCase(std::wstring_view name);

}  // namespace platform
