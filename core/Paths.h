#pragma once
// Path rules of the copy run. Paths are used as typed: pieces are joined with one "\" and
// nothing is trimmed or made absolute, except where the platform's own rules would send a
// copy into a folder other than the one the listing delivered.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace core {

// The longest path the platform takes, in characters (its verbatim form included), without the
// terminating NUL.
constexpr std::size_t kLongestPath = 32767;

// The part of a path behind its last "\", "/" or ":"; the whole path when it holds none.
// ("/" counts because the platform takes it as a separator too: "C:/data/f.txt" names "f.txt".)
std::wstring ExtractFileName(std::wstring_view path);

// folder + "\" + name, as they stand; a folder that already ends in a separator gets no second one.
std::wstring JoinPath(std::wstring_view folder, std::wstring_view name);

// The pattern that lists every entry of a folder: folder + "\*.*".
std::wstring SearchPattern(std::wstring_view folder);

// Whether the platform's path rules would alter this folder name within an ordinary path:
// a trailing dot is dropped ("name." becomes "name") and trailing dots or blanks are refused
// or dropped, so such a folder is only reachable through the verbatim form.
bool NeedsVerbatimForm(std::wstring_view name);

// The verbatim ("\\?\") form of an absolute path that the platform has already resolved
// (drive, UNC or device path), without trailing separators. Empty when the path has no such
// form.
std::wstring VerbatimForm(std::wstring_view fullPath);

// A final path segment as the platform reads it: trailing dots and blanks dropped.
std::wstring PlatformFinalName(std::wstring_view name);

// Where the copy of a file named `fileName` goes in `folder`, a path built as start folder +
// "\" + subfolder name. Normally folder + "\" + fileName. When the subfolder's name needs the
// verbatim form, the same place written verbatim from fullPathOf(start folder) (which resolves
// a relative start folder against the current folder, as the platform would at this moment);
// the plain path when that gives no verbatim form. Empty when fileName cannot name a file in
// the folder ("", "." or "..").
std::wstring CopyDestination(std::wstring_view folder, std::wstring_view fileName,
                             const std::function<std::wstring(const std::wstring&)>& fullPathOf);
// The same, with the copy going into folder + "\" + subPath instead (a sub-path of several
// segments, "/" taken as "\" where the path is verbatim); an empty subPath is the folder itself.
std::wstring CopyDestination(std::wstring_view folder, std::wstring_view subPath, std::wstring_view fileName,
                             const std::function<std::wstring(const std::wstring&)>& fullPathOf);

// The segments of a sub-path below each subfolder ("\" and "/" both separate; empty segments are
// dropped). Nothing when it could lead out of the subfolder: a drive, a leading separator, a
// "." or ".." segment, or no segment at all.
std::optional<std::vector<std::wstring>> SubPathSegments(std::wstring_view subPath);

}  // namespace core
