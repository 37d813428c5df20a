# `cpack`: what cmake/install.cmake installs, as packages named for the version and the
# architecture. Linux gets a .tar.gz and a .deb, Windows a .zip to unpack and run.
set(CPACK_PACKAGE_NAME pibench)
set(CPACK_PACKAGE_VENDOR "The pibench developers")
set(CPACK_PACKAGE_DESCRIPTION [[
Computes pi as the integral of 4/(1+x^2) over [0, 1] by the midpoint rule
with 10^9 intervals, times it and prints one line. The arithmetic is fixed
to the bit: IEEE doubles, every operation rounded on its own, the additions
in a defined order.]])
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

# pibench_1.0.0_amd64.deb, its dependencies read from what the programs link (dpkg-shlibdeps):
# libgomp1 or LLVM's libomp, as the build chose, and libopenmpi where pi_cluster is built.
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_VENDOR}")
set(CPACK_DEBIAN_PACKAGE_SECTION science)

include(CPack)
