#include "platform/NtCalls.h"

#include <cstring>
#include <vector>

extern "C" NTSTATUS NTAPI RtlCompareUnicodeString(const UNICODE_STRING* a, const UNICODE_STRING* b, BOOLEAN caseInsensitive);

namespace platform::nt {

namespace {
UNICODE_STRING Counted(std::wstring_view text) {
  UNICODE_STRING u;
  u.Buffer = const_cast<wchar_t*>(text.data());
  u.Length = u.MaximumLength = static_cast<USHORT>(text.size() * sizeof(wchar_t));
  return u;
}

constexpr auto kFileRenameInformation = static_cast<FILE_INFORMATION_CLASS>(10);
constexpr auto kFileLinkInformation = static_cast<FILE_INFORMATION_CLASS>(11);
constexpr auto kFileFsVolumeInformation = static_cast<FS_INFORMATION_CLASS>(1);
}  // namespace

DWORD ErrorOf(NTSTATUS status) { return status < 0 ? ::RtlNtStatusToDosError(status) : 0; }

DWORD Open(HANDLE root, std::wstring_view name, ACCESS_MASK access, ULONG share, ULONG disposition, ULONG options,
           HANDLE& opened, ULONG attributes) {
  opened = nullptr;
  // A name longer than a counted string holds is no name of one entry.
  if (name.size() > 0x7FFF) return ERROR_FILENAME_EXCED_RANGE;
  UNICODE_STRING objectName = Counted(name);
  OBJECT_ATTRIBUTES object;
  InitializeObjectAttributes(&object, &objectName, OBJ_CASE_INSENSITIVE, root, nullptr);
  IO_STATUS_BLOCK io{};
  const NTSTATUS status = ::NtCreateFile(&opened, access | SYNCHRONIZE, &object, &io, nullptr, attributes, share, disposition,
                                         options | FILE_SYNCHRONOUS_IO_NONALERT, nullptr, 0);
  if (status < 0) {
    opened = nullptr;
    return ErrorOf(status);
  }
  return 0;
}

DWORD Describe(HANDLE handle, Described& described) {
  // FILE_ALL_INFORMATION: basic (attributes at 32), standard (end of file at 48), internal (index
  // at 64), EA, access, position, mode, alignment, then the name's length at 96 and the name at 100.
  constexpr size_t kAttributes = 32, kEndOfFile = 48, kIndex = 64, kNameLength = 96, kName = 100;
  constexpr auto kFileAllInformation = static_cast<FILE_INFORMATION_CLASS>(18);
  std::vector<unsigned char> buffer(kName + 512 * sizeof(wchar_t));
  for (;;) {
    IO_STATUS_BLOCK io{};
    const NTSTATUS status = ::NtQueryInformationFile(handle, &io, buffer.data(), static_cast<ULONG>(buffer.size()), kFileAllInformation);
    ULONG length = 0;
    std::memcpy(&length, buffer.data() + kNameLength, sizeof(length));
    if (status >= 0) {
      std::memcpy(&described.attributes, buffer.data() + kAttributes, sizeof(described.attributes));
      std::memcpy(&described.index, buffer.data() + kIndex, sizeof(described.index));
      std::memcpy(&described.size, buffer.data() + kEndOfFile, sizeof(described.size));
      described.name.assign(reinterpret_cast<const wchar_t*>(buffer.data() + kName), length / sizeof(wchar_t));
      return 0;
    }
    // STATUS_BUFFER_OVERFLOW: the fixed part tells the name's whole length.
    if (status != static_cast<NTSTATUS>(0x80000005L) || buffer.size() >= kName + length) return ErrorOf(status);
    buffer.resize(kName + length);
  }
}

bool SameName(std::wstring_view a, std::wstring_view b) {
  if (a.size() != b.size()) return false;
  const UNICODE_STRING ua = Counted(a), ub = Counted(b);
  return ::RtlCompareUnicodeString(&ua, &ub, TRUE) == 0;
}

namespace {
// A volume name with each segment as the platform reads a typed path: trailing dots and blanks
// dropped, and a segment left empty dropped with them.
std::wstring Trimmed(std::wstring_view name) {
  std::wstring out;
  size_t from = 0;
  while (from <= name.size()) {
    size_t to = name.find(L'\\', from);
    if (to == std::wstring_view::npos) to = name.size();
    std::wstring_view segment = name.substr(from, to - from);
    while (!segment.empty() && (segment.back() == L'.' || segment.back() == L' ')) segment.remove_suffix(1);
    if (!segment.empty()) out.append(1, L'\\').append(segment);
    from = to + 1;
  }
  return out;
}
}  // namespace

bool IsEntryItself(std::wstring_view reached, const std::wstring& folder, std::wstring_view name) {
  const std::wstring expected = ChildName(folder, name);
  if (SameName(reached, expected)) return true;
  // Wine names an entry whose name ends in dots or blanks without them ("name." as "name", and
  // "..." as its folder), and the entries below it in yet another way. Read as a typed path
  // reads them, such a name can stand only for a sibling in the same folder or the folder
  // itself, never for anything outside it.
  return SameName(Trimmed(reached), Trimmed(expected));
}

std::wstring ChildName(const std::wstring& folder, std::wstring_view name) {
  std::wstring out = folder;
  if (out.empty() || out.back() != L'\\') out += L'\\';
  out.append(name);
  return out;
}

DWORD VolumeSerial(HANDLE handle, std::uint32_t& serial) {
  // FILE_FS_VOLUME_INFORMATION with room for a label.
  alignas(8) unsigned char buffer[sizeof(LARGE_INTEGER) + 4 * sizeof(ULONG) + 64 * sizeof(wchar_t)]{};
  IO_STATUS_BLOCK io{};
  const NTSTATUS status = ::NtQueryVolumeInformationFile(handle, &io, buffer, sizeof(buffer), kFileFsVolumeInformation);
  // A long label overflows the buffer; the serial number before it is there all the same.
  if (status < 0 && status != static_cast<NTSTATUS>(0x80000005L)) return ErrorOf(status);
  ULONG value = 0;
  std::memcpy(&value, buffer + sizeof(LARGE_INTEGER), sizeof(value));
  serial = value;
  return 0;
}

DWORD SetName(HANDLE file, HANDLE folder, std::wstring_view name, bool replace, bool asLink) {
  // FILE_RENAME_INFORMATION and FILE_LINK_INFORMATION share their layout.
  const size_t nameBytes = name.size() * sizeof(wchar_t);
  std::vector<unsigned char> buffer(sizeof(FILE_RENAME_INFO) + nameBytes);
  auto* info = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
  info->ReplaceIfExists = replace;
  info->RootDirectory = folder;
  info->FileNameLength = static_cast<DWORD>(nameBytes);
  std::memcpy(info->FileName, name.data(), nameBytes);
  IO_STATUS_BLOCK io{};
  return ErrorOf(::NtSetInformationFile(file, &io, buffer.data(), static_cast<ULONG>(buffer.size()),
                                        asLink ? kFileLinkInformation : kFileRenameInformation));
}

}  // namespace platform::nt
