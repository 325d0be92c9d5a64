#pragma once
// The native calls that the held folders and the files in them are made of: opening relative to
// a held handle, names and identities of what a handle holds. Inside platform/ only.
#include <windows.h>
#include <winternl.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace platform::nt {

// NtCreateFile of `name` relative to `root` (a held folder, or a file for one of its streams),
// synchronous, case-insensitive. The platform's error code, 0 when `opened` holds the handle.
DWORD Open(HANDLE root, std::wstring_view name, ACCESS_MASK access, ULONG share, ULONG disposition, ULONG options,
           HANDLE& opened, ULONG attributes = FILE_ATTRIBUTE_NORMAL);
// Whether two names on a volume are the same, compared as the file system compares them.
bool SameName(std::wstring_view a, std::wstring_view b);
// Whether `reached`, the name of what was opened as entry `name` of the folder named `folder`,
// is that entry's own name: what a link would have led elsewhere.
bool IsEntryItself(std::wstring_view reached, const std::wstring& folder, std::wstring_view name);
// `folder` + "\" + `name` as a volume name ("\" + name for the root).
std::wstring ChildName(const std::wstring& folder, std::wstring_view name);
// What `handle` holds, asked in one request: its attributes, its size, its index on the volume and its
// name there ("\Users\anna\f.txt"; where the platform followed a link, the name of what it
// reached).
struct Described {
  DWORD attributes = 0;
  std::uint64_t index = 0;
  std::uint64_t size = 0;  // the end of its data
  std::wstring name;
};
DWORD Describe(HANDLE handle, Described& described);
// The serial number of the volume that holds `handle`.
DWORD VolumeSerial(HANDLE handle, std::uint32_t& serial);
// A new name for the file: as a second link (FileLinkInformation) or by a rename, given as
// `name` relative to the folder `folder`; an existing entry there is replaced only on request.
DWORD SetName(HANDLE file, HANDLE folder, std::wstring_view name, bool replace, bool asLink);

DWORD ErrorOf(NTSTATUS status);

}  // namespace platform::nt
