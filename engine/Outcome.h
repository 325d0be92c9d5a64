#pragma once
// What a copy run did with each entry of a start folder.
#include <cstdint>
#include <string>

#include "core/CopyOutcome.h"

namespace engine {

// What happened to each entry: the one list the console, the window program and the tests share.
using Outcome = core::CopyOutcome;

struct FolderResult {
  std::wstring start;         // the start folder as given
  std::wstring folder;        // start + "\" + entry name, joined as typed (for Unlisted and a Duplicate start: the start folder)
  std::wstring destination;   // the copy's path (empty where no destination applies)
  Outcome outcome;
  std::uint32_t error = 0;    // the platform's error code for Failed and Unlisted, else 0
};

// What the work at one destination gave: its outcome, and the platform's error code for Failed.
struct CopyResult {
  Outcome outcome;
  std::uint32_t error = 0;
};

}  // namespace engine
