#pragma once
// What a copy run did with each entry of a start folder.
#include <cstdint>
#include <string>

namespace engine {

// What happened to one entry of a start folder that the run considered.
enum class Outcome {
  Copied,          // a new, whole copy stands under the final name
  Replaced,        // an existing copy was replaced (Overwrite on), safely
  Kept,            // a copy already exists and Overwrite is off: left untouched
  SameFile,        // the destination is the chosen file itself: left untouched
  SkippedHidden,   // the subfolder is hidden
  SkippedSystem,   // the subfolder is a system folder (and not hidden)
  SkippedLink,     // the subfolder is a reparse point (junction, symlink, mount point) and links are not followed
  Excluded,        // the subfolder's name matches an exclusion pattern
  SubPathMissing,  // the sub-path does not exist below the subfolder and creating it was not asked
  Duplicate,       // the folder (or, for folder = start, the start folder) was already worked on in this run:
                   // the same folder by identity, reached again by another name or through a link
  Failed,          // the platform refused: `error` holds its code
  Unlisted,        // the start folder could not be listed (or its listing broke off): folder = start, `error` set
};

struct FolderResult {
  std::wstring start;         // the start folder as given
  std::wstring folder;        // start + "\" + entry name, joined as typed (for Unlisted and a Duplicate start: the start folder)
  std::wstring destination;   // the copy's path (empty where no destination applies)
  Outcome outcome;
  std::uint32_t error = 0;    // the platform's error code for Failed and Unlisted, else 0
};

}  // namespace engine
