# What both Windows toolchains share: the target, where its libraries live, and how its programs run.
# Included by the compiler-specific toolchain files in this folder.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(FANLET_MINGW_TRIPLE x86_64-w64-mingw32)
# Debian's mingw-w64 headers and libraries (package mingw-w64-x86-64-dev).
set(FANLET_MINGW_ROOT /usr/${FANLET_MINGW_TRIPLE})

set(CMAKE_FIND_ROOT_PATH ${FANLET_MINGW_ROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
# Packages too: the host's GoogleTest (or any other package) is built for Linux and must not be found.
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The resource compiler of the GNU tools, whichever compiler builds the code.
find_program(CMAKE_RC_COMPILER NAMES ${FANLET_MINGW_TRIPLE}-windres REQUIRED)

# Windows programs built here run (and are tested) under Wine.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-exec)
