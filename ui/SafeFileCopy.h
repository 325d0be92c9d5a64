#pragma once
// Copying a file to a destination path without ever writing through an entry that already
// stands there: a hard or symbolic link placed at the destination name would otherwise carry
// the copy into a file elsewhere, and a copy that fails half-way would leave a truncated file
// where the previous copy was.
#include <functional>
#include <string>

namespace ui {

class SafeFileCopy {
 public:
  // With failIfExists, one copy call that leaves an existing entry untouched. Otherwise an
  // existing entry is replaced: the file is copied to a new temporary name beside it and
  // renamed over it, and the temporary file is removed when anything fails. An existing entry
  // that is the source file itself, or that the platform's copy would refuse to overwrite
  // (read-only, a folder, hidden or system), is kept. Returns whether the copy arrived;
  // failure is no error.
  static bool Copy(const std::wstring& source, const std::wstring& destination, bool failIfExists);

  // For the life of a batch, what Copy learns about a source (its identity and attributes) is
  // kept for the next copies of the same source path, saving one open per replaced copy.
  class Batch {
   public:
    Batch();
    ~Batch();
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;
  };

  // Sees every destination before it is copied to; for tests.
  static std::function<void(const std::wstring& destination)> Observer;
};

}  // namespace ui
