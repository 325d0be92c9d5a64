#pragma once
// A folder opened once and held, as openat works on POSIX: everything below it is reached by
// name relative to its handle, never again by a path, so a folder renamed or swapped for a link
// meanwhile cannot send the work elsewhere, and no path is ever longer than one name.
//
// A subfolder is opened without following links and then checked to be the entry itself: a
// link shows its reparse point where the platform honours the no-follow request, and where it
// does not (Wine follows a Linux symbolic link regardless) the object opened is not found under
// the folder's own name plus the entry's name.
#include <windows.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/Unique.h"

namespace platform {

// What opening an entry itself gives where a link stands instead (ERROR_STOPPED_ON_SYMLINK:
// "the create operation stopped after reaching a symbolic link").
inline constexpr DWORD kErrorLink = 681;

class HeldFolder {
 public:
  // Where a folder is, as the file system tells it apart from every other.
  struct Identity {
    std::uint32_t volume = 0;
    std::uint64_t file = 0;
    bool operator<(const Identity& o) const { return volume != o.volume ? volume < o.volume : file < o.file; }
    bool operator==(const Identity& o) const { return volume == o.volume && file == o.file; }
  };

  HeldFolder() = default;
  HeldFolder(HeldFolder&&) noexcept = default;
  HeldFolder& operator=(HeldFolder&&) noexcept = default;

  // Opens the folder at `path` as typed (made absolute and verbatim first, so any length
  // works), following links on the way: the path is the caller's own choice. 0, or the
  // platform's error code (ERROR_DIRECTORY for something that is not a folder).
  DWORD OpenPath(const std::wstring& path);
  // Opens the subfolder `name` of `parent`. Without `followLinks` a link there is refused with
  // kErrorLink and nothing it points to is held. ERROR_DIRECTORY for an
  // entry that is not a folder, ERROR_INVALID_NAME for a name that is not one entry's.
  DWORD OpenChild(const HeldFolder& parent, std::wstring_view name, bool followLinks);
  // Creates the subfolder `name` of `parent` and holds it; ERROR_ALREADY_EXISTS when the name
  // is taken (by anything, a link included).
  DWORD CreateChild(const HeldFolder& parent, std::wstring_view name);

  explicit operator bool() const { return static_cast<bool>(handle_); }
  HANDLE Handle() const { return handle_.get(); }
  // The folder's name on its volume ("\Users\anna"), as the file system reports it.
  const std::wstring& VolumeName() const { return volumeName_; }
  // The folder's own identity; the volume's serial number costs one request, asked here (0 for
  // a volume that tells none).
  DWORD Identify(Identity& identity) const;

  // Whether `name` is one entry's name that the platform takes literally: not empty, no
  // separator, not "." or "..".
  static bool IsEntryName(std::wstring_view name);

 private:
  DWORD Adopt(HANDLE opened, bool checkName, std::wstring_view name, const HeldFolder* parent, bool followLinks);

  UniqueFile handle_;
  std::wstring volumeName_;
  std::uint64_t fileId_ = 0;
};

}  // namespace platform
