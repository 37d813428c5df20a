# What every cross build for Linux on another processor shares: Debian's cross compiler for the
# triplet, headers and libraries from its tree alone, and qemu's user-mode emulator to run the
# programs and tests, with the same tree as the root of the dynamic loader's search. Included by the
# toolchain file of each processor, which sets pibench_cross_triplet and pibench_cross_qemu first.
set(CMAKE_SYSTEM_NAME Linux)

set(CMAKE_C_COMPILER ${pibench_cross_triplet}-gcc)
set(CMAKE_CXX_COMPILER ${pibench_cross_triplet}-g++)
set(CMAKE_OBJDUMP ${pibench_cross_triplet}-objdump CACHE FILEPATH "The target's objdump")

set(pibench_cross_sysroot /usr/${pibench_cross_triplet})
set(CMAKE_FIND_ROOT_PATH ${pibench_cross_sysroot})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# FindMPI asks the host's mpicxx wrapper, which answers with the host's own libraries: the target's
# Open MPI is not something Debian installs beside a cross compiler, so pi_cluster is left out.
set(CMAKE_DISABLE_FIND_PACKAGE_MPI ON)

find_program(PIBENCH_QEMU NAMES ${pibench_cross_qemu} NO_CMAKE_FIND_ROOT_PATH
             DOC "qemu user-mode emulator that runs the cross-built programs in the tests")
if(PIBENCH_QEMU)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${PIBENCH_QEMU} -L ${pibench_cross_sysroot})
endif()
