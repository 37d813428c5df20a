# `cpack`: what cmake/install.cmake installs, as packages named for the version and the
# architecture. Linux gets a .tar.gz of everything and two .deb packages, pibench and, where
# pi_cluster is built, pibench-cluster; Windows a .zip to unpack and run.
set(CPACK_PACKAGE_NAME pibench)
set(CPACK_PACKAGE_VENDOR "The pibench developers")
# CPack puts the summary in front of every .deb's description unless it is CPack's own default;
# each package's description below starts with a summary line of its own instead.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${CPACK_PACKAGE_NAME} built using CMake")
set(CPACK_PACKAGE_DESCRIPTION [[
Exact midpoint-rule pi benchmark: serial, OpenMP and exact programs
pi_serial computes pi as the integral of 4/(1+x^2) over [0, 1] by the
midpoint rule with 10^9 intervals, times it and prints one line;
pi_parallel does the same on every core with OpenMP. The arithmetic is
fixed to the bit: IEEE doubles, every operation rounded on its own, the
additions in a defined order. pi_serial_guarded and pi_parallel_guarded
are the same programs behind a check of the processor, with
floating-point traps on. pi_exact prints exactly pi_serial's sum, bit
for bit, computed in independent pieces on every core.]])
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
string(TOLOWER "${CMAKE_SYSTEM_NAME}" pibench_package_system)
set(CPACK_PACKAGE_FILE_NAME
    "${CPACK_PACKAGE_NAME}-${PROJECT_VERSION}-${pibench_package_system}-${CMAKE_SYSTEM_PROCESSOR}")
set(CPACK_STRIP_FILES ON)

if(WIN32)
  set(CPACK_GENERATOR ZIP)
else()
  set(CPACK_GENERATOR TGZ DEB)
endif()

# The archives hold every component; the .deb packages one each.
set(CPACK_ARCHIVE_COMPONENT_INSTALL OFF)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL programs)
if(TARGET pi_cluster)
  list(APPEND CPACK_COMPONENTS_ALL cluster)
  string(APPEND CPACK_PACKAGE_DESCRIPTION "
pi_cluster, the same sum across MPI ranks, is in pibench-cluster.")
endif()

# pibench_1.0.0_amd64.deb and pibench-cluster_1.0.0_amd64.deb, their dependencies read from what
# their programs link (dpkg-shlibdeps): libgomp1 or LLVM's libomp, as the build chose, and Open
# MPI's library for pi_cluster alone, so that the main package does not pull in Open MPI.
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# A cross build's .deb is for the target's architecture, not the host's (which CPack would ask
# dpkg for), and dpkg-shlibdeps cannot read the target's libraries from the host's package
# database: its dependencies are named instead, Debian 12's runtime of the cross compiler.
# The toolchain file names Debian's architecture (cmake/linux-cross.cmake).
if(CMAKE_CROSSCOMPILING AND NOT WIN32)
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${pibench_deb_architecture})
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS OFF)
  set(CPACK_DEBIAN_PROGRAMS_PACKAGE_DEPENDS
      "libc6 (>= 2.34), libgcc-s1 (>= 3.0), libgomp1 (>= 12), libstdc++6 (>= 12)")
endif()
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_VENDOR}")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PROGRAMS_PACKAGE_NAME pibench)
set(CPACK_DEBIAN_PROGRAMS_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_DEBIAN_CLUSTER_PACKAGE_NAME pibench-cluster)
set(CPACK_DEBIAN_CLUSTER_PACKAGE_SUGGESTS openmpi-bin)
set(CPACK_DEBIAN_CLUSTER_DESCRIPTION [[
Exact midpoint-rule pi benchmark across MPI ranks (Open MPI)
pi_cluster prints exactly pi_serial's sum for pi (package pibench), bit
for bit, computed in pieces shared out to MPI ranks on one host or many,
each rank summing its share on its own team of threads. Start it under
Open MPI's mpirun (package openmpi-bin), or alone as a single rank.]])

include(CPack)
