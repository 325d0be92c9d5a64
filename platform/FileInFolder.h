#pragma once
// A file opened or created by name in a held folder. An existing entry is opened as the entry
// itself and checked to be so before anything acts on it: what a link at that name points to is
// never held (the platform may follow a link although asked not to; what it then reached has
// another name than the folder's own plus this one).
#include <windows.h>

#include <cstdint>
#include <string_view>

#include "platform/HeldFolder.h"
#include "platform/Unique.h"

namespace platform {

class FileInFolder {
 public:
  enum class Kind {
    File,
    Folder,  // or anything else that is not a file
    Link,    // a link of any kind (not held: nothing is done through it)
  };

  FileInFolder() = default;

  // Opens the entry `name` of `folder` with `access` and `share`. 0 with Kind() telling what it
  // is (a Link is not held), or the platform's error code (ERROR_FILE_NOT_FOUND when there is
  // none, which a dangling link may also give).
  DWORD Open(const HeldFolder& folder, std::wstring_view name, ACCESS_MASK access, DWORD share);
  // Creates a new file `name` in `folder`, for writing and deleting; a name that is taken by
  // anything (a link too, dangling or not) gives ERROR_FILE_EXISTS and nothing is opened.
  DWORD Create(const HeldFolder& folder, std::wstring_view name, DWORD share, bool deleteOnClose);
  void Close() { file_.reset(); }

  explicit operator bool() const { return static_cast<bool>(file_); }
  HANDLE Handle() const { return file_.get(); }
  Kind GetKind() const { return kind_; }
  // The entry's attributes; for a link, those the platform gave (a link to a folder has the
  // folder bit).
  DWORD Attributes() const { return attributes_; }
  // The file's index on its volume (of an entry opened, not created).
  std::uint64_t Index() const { return index_; }
  // The size of its data when it was opened (of an entry opened, not created).
  std::uint64_t Size() const { return size_; }

  // Whether the file goes when its last handle closes.
  DWORD SetDeleteOnClose(bool remove);
  // The attributes (0 leaves them as they are), and a last-write time when one is given.
  DWORD SetBasic(DWORD attributes, const FILETIME* lastWrite);
  // All of it: a short write is followed by another, which then gives the platform's reason.
  DWORD Write(const char* data, std::uint64_t size);
  // The next bytes, at most `size` of them (fewer at the end: `got` 0 there).
  DWORD Read(char* data, std::uint32_t size, std::uint32_t& got);
  // Gives the file the name `name` in `folder`, as a second link or by a rename; an existing
  // entry there is replaced (as an entry: a link is replaced, never followed) only on request.
  DWORD LinkAs(const HeldFolder& folder, std::wstring_view name, bool replace);
  DWORD RenameAs(const HeldFolder& folder, std::wstring_view name, bool replace);
  // Opens a named stream of this file (":name:$DATA") to be written whole.
  DWORD CreateStream(std::wstring_view stream, UniqueFile& out) const;

 private:
  UniqueFile file_;
  Kind kind_ = Kind::File;
  DWORD attributes_ = 0;
  std::uint64_t index_ = 0;
  std::uint64_t size_ = 0;
};

}  // namespace platform
