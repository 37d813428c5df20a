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
# Wine maps its shared user data at a fixed address (0x7FFE0000). With the address space laid out at
# random, something else lands there about once in five thousand starts, and Wine exits at once with
# status 1 ("failed to map the shared user data: c0000018", silent under WINEDEBUG=-all): a test
# that fails in no time for no reason of its own. setarch -R starts Wine with the layout fixed, as on
# every start where the collision did not happen (none in 9000 starts, where 3 of 15000 failed).
find_program(PIBENCH_SETARCH NAMES setarch DOC "Runs Wine without address-space randomization")
if(PIBENCH_WINE AND PIBENCH_SETARCH)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${PIBENCH_SETARCH} x86_64 -R ${PIBENCH_WINE})
elseif(PIBENCH_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${PIBENCH_WINE})
endif()
