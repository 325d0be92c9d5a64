#pragma once
// Tells the program's own temporary files that a run which ended part-way left behind from those
// a live writer is still writing, and removes the former. A writer holds its temporary file open
// for the file's whole life sharing neither reading nor writing, so a live one cannot be opened
// exclusively by anyone else; one that opens exclusively belongs to no live writer. No process
// ids are compared, so there is no race with a writer that starts or ends meanwhile.
#include <string_view>

#include "engine/SourceFile.h"
#include "platform/HeldFolder.h"

namespace engine {

class StaleTemporaries {
 public:
  enum class Probe {
    Removed,   // it was stale and is gone
    Vanished,  // nothing could be opened under that name (gone, or a link that leads nowhere)
    Kept,      // a live writer's, or not a file of ours to remove (a link, a folder, the chosen file)
  };

  explicit StaleTemporaries(const SourceFile& source) : source_(source) {}

  // Removes the entry `name` of `folder` if it is a stale temporary file. Only the entry itself
  // goes: a link there, and whatever it points to, stays; so do a folder and the chosen file.
  Probe Remove(const platform::HeldFolder& folder, std::wstring_view name) const;
  // Removes every stale temporary file of the program's naming in `folder`. Called only once a
  // stale one was met there.
  void Sweep(const platform::HeldFolder& folder) const;

 private:
  const SourceFile& source_;
};

}  // namespace engine
