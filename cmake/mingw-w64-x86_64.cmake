# Cross-builds the programs for 64-bit Windows with Debian's MinGW-w64, and runs them under Wine.
# The posix flavour of the compiler is the one that ships libgomp (the win32 flavour has no
# OpenMP runtime).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(mingw_triplet x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${mingw_triplet}-gcc-posix)
set(CMAKE_CXX_COMPILER ${mingw_triplet}-g++-posix)
set(CMAKE_RC_COMPILER ${mingw_triplet}-windres)

# Headers and libraries come from the MinGW tree only, never from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${mingw_triplet})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# CTest runs every cross-built program through Wine. The 64-bit loader is taken directly where
# Debian keeps it: the `wine` launcher script in front of it writes a hint about the missing 32-bit
# loader to standard error unless WINEDEBUG silences it, and the tests check standard error.
find_program(PIBENCH_WINE NAMES wine64 wine PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH
             DOC "Wine loader that runs the cross-built programs in the tests")
if(PIBENCH_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${PIBENCH_WINE})
endif()
