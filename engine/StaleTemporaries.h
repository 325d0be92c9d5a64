#pragma once
// Tells the program's own temporary files that a run which ended part-way left behind from those
// a live writer is still writing, and removes the former. A writer holds its temporary file open
// for the file's whole life sharing neither reading nor writing, so a live one cannot be opened
// exclusively by anyone else; one that opens exclusively belongs to no live writer. No process
// ids are compared, so there is no race with a writer that starts or ends meanwhile.
#include <string>

#include "engine/SourceFile.h"

namespace engine {

class StaleTemporaries {
 public:
  enum class Probe {
    Removed,   // it was stale and is gone
    Vanished,  // nothing under that name any more
    Kept,      // a live writer's, or not a file of ours to remove
  };

  explicit StaleTemporaries(const SourceFile& source) : source_(source) {}

  // Removes the entry at `path` if it is a stale temporary file. Never follows a link, never
  // touches a folder or the chosen file.
  Probe Remove(const std::wstring& path) const;
  // Removes every stale temporary file of the program's naming in `folder` (which ends in a
  // separator, or is empty for the current folder). Called only once a stale one was met there.
  void Sweep(const std::wstring& folder) const;

 private:
  const SourceFile& source_;
};

}  // namespace engine
