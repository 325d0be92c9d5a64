# Cross-compiling to 64-bit Windows with Debian's mingw-w64 GCC (posix thread model).
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-target.cmake)

find_program(CMAKE_C_COMPILER NAMES ${FANLET_MINGW_TRIPLE}-gcc-posix ${FANLET_MINGW_TRIPLE}-gcc REQUIRED)
find_program(CMAKE_CXX_COMPILER NAMES ${FANLET_MINGW_TRIPLE}-g++-posix ${FANLET_MINGW_TRIPLE}-g++ REQUIRED)
