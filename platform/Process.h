#pragma once
// Which process is which, in a form that survives the reuse of process ids.
#include <cstdint>

#include "core/TemporaryName.h"

namespace platform {

// This process: its id and its creation time.
core::TemporaryOwner CurrentProcess();

// Whether the process with that id and creation time is still running. A process that cannot
// be asked (another user's, without the right to query it) counts as running.
bool IsRunning(const core::TemporaryOwner& process);

}  // namespace platform
