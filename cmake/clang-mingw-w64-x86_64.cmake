# Cross-compiling to 64-bit Windows with Debian's clang, on the same mingw-w64 headers and libraries
# as the GCC build (cmake/mingw-w64-x86_64.cmake), so that both compilers build one program.
#
# Debian's clang has no C++ library of its own for this target: it uses GCC's libstdc++, the one
# installed with g++-mingw-w64-x86-64-posix (posix thread model, so std::thread and std::mutex work
# through winpthreads). Clang's driver does not find that GCC by itself (its folder is named
# "12-posix", and with the sysroot below it looks only inside /usr/x86_64-w64-mingw32), so:
#   - the libstdc++ include folders are the ones that GCC itself searches, read from
#     `x86_64-w64-mingw32-g++-posix -xc++ -E -v /dev/null` (the entries under .../include/c++),
#     and handed to clang with -stdlib++-isystem, which puts them where clang's own C++ library
#     headers would go: before clang's and the C library's headers, as libstdc++'s #include_next needs;
#   - libstdc++.a, libgcc.a and libgcc_eh.a are found through the folder that
#     `x86_64-w64-mingw32-g++-posix -print-file-name=libstdc++.a` names, passed with -L;
#   - winpthreads (libpthread.a in the mingw-w64 library folder) is linked with -pthread: GCC's
#     posix driver adds -lpthread by itself, clang's only when asked, and libstdc++ needs it.
#   - GCC's libstdc++ for this target compares type_info out of line (GCC predefines
#     __GXX_TYPEINFO_EQUALITY_INLINE=0 here, clang does not): without the same definition clang
#     emits an inline operator== that clashes with the one in libstdc++.a at link time.
# Linking goes through LLVM's lld, which reads the GNU import libraries and links in MinGW mode.
# Resources go through the same windres as in the GCC build (mingw-w64-target.cmake).
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-target.cmake)

find_program(CMAKE_C_COMPILER NAMES clang REQUIRED)
find_program(CMAKE_CXX_COMPILER NAMES clang++ REQUIRED)
set(CMAKE_C_COMPILER_TARGET ${FANLET_MINGW_TRIPLE})
set(CMAKE_CXX_COMPILER_TARGET ${FANLET_MINGW_TRIPLE})
# mingw-w64's headers and import libraries: <sysroot>/include and <sysroot>/lib. Without it clang
# would also search the host's /usr/include.
set(CMAKE_SYSROOT ${FANLET_MINGW_ROOT})

find_program(FANLET_MINGW_GXX NAMES ${FANLET_MINGW_TRIPLE}-g++-posix REQUIRED)

execute_process(COMMAND ${FANLET_MINGW_GXX} -print-file-name=libstdc++.a
  OUTPUT_VARIABLE _fanlet_libstdcxx OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
get_filename_component(_fanlet_gcc_lib_dir "${_fanlet_libstdcxx}" DIRECTORY)
if(NOT EXISTS "${_fanlet_libstdcxx}")
  message(FATAL_ERROR "${FANLET_MINGW_GXX} names no libstdc++.a (${_fanlet_libstdcxx})")
endif()

execute_process(COMMAND ${FANLET_MINGW_GXX} -xc++ -E -v -
  INPUT_FILE /dev/null OUTPUT_QUIET ERROR_VARIABLE _fanlet_gxx_verbose COMMAND_ERROR_IS_FATAL ANY)
string(REGEX MATCH "#include <\\.\\.\\.> search starts here:\n(.*)\nEnd of search list" _ "${_fanlet_gxx_verbose}")
string(REPLACE "\n" ";" _fanlet_gxx_search "${CMAKE_MATCH_1}")
set(_fanlet_cxx_flags "")
foreach(_dir IN LISTS _fanlet_gxx_search)
  string(STRIP "${_dir}" _dir)
  if(_dir MATCHES "/include/c\\+\\+")
    get_filename_component(_dir "${_dir}" ABSOLUTE)
    string(APPEND _fanlet_cxx_flags " -stdlib++-isystem ${_dir}")
  endif()
endforeach()
if(_fanlet_cxx_flags STREQUAL "")
  message(FATAL_ERROR "no libstdc++ include folders in the search list of ${FANLET_MINGW_GXX}")
endif()

set(CMAKE_CXX_FLAGS_INIT "${_fanlet_cxx_flags} -D__GXX_TYPEINFO_EQUALITY_INLINE=0")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-fuse-ld=lld -L${_fanlet_gcc_lib_dir} -pthread")
