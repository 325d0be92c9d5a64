#pragma once
// Where the process looks for a library that is asked for by name.

namespace platform {

// From now on a library asked for by name (by the program, or by a system library on its behalf)
// is looked for in the system folder only, never beside the program or in the current folder:
// the window program runs elevated from wherever it was copied, a Downloads folder included.
// Call it first thing in the program. False where the system lacks the call (Windows 7 without
// its update KB2533623) or refuses it; the program then runs with the platform's search order.
bool SearchLibrariesInSystemFolderOnly();

}  // namespace platform
