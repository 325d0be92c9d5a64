# GoogleTest for the test programs: GTest::gtest and GTest::gtest_main.
#
# A native build uses an installed GoogleTest when there is one (Debian: libgtest-dev). A cross
# build compiles Debian's GoogleTest sources (package googletest, /usr/src/googletest) with its own
# compiler: an installed library is built for the host, and the Windows test programs need one made
# for Windows by the compiler and C++ library that build them. FANLET_GTEST_FROM_SOURCE chooses.
option(FANLET_GTEST_FROM_SOURCE "Build GoogleTest from its sources with this tree's compiler" ${CMAKE_CROSSCOMPILING})
set(FANLET_GTEST_SOURCE_DIR /usr/src/googletest CACHE PATH "GoogleTest sources, used when no installed GoogleTest is used")

if(NOT FANLET_GTEST_FROM_SOURCE)
  find_package(GTest)
endif()

if(NOT TARGET GTest::gtest)
  if(NOT EXISTS ${FANLET_GTEST_SOURCE_DIR}/CMakeLists.txt)
    message(FATAL_ERROR "No GoogleTest: install Debian's googletest (scripts/setup does) or set FANLET_GTEST_SOURCE_DIR")
  endif()
  message(STATUS "GoogleTest: built from ${FANLET_GTEST_SOURCE_DIR}")
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  if(WIN32)
    set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
  endif()
  add_subdirectory(${FANLET_GTEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  # Unoptimised: it compiles in half the time, and the tests spend their time waiting for windows.
  if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    target_compile_options(gtest PRIVATE -O0)
  endif()
endif()
