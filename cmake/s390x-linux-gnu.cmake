# Cross-builds the programs for IBM Z (s390x) Linux with Debian's g++-s390x-linux-gnu, and runs them
# under qemu-s390x (package qemu-user): a big-endian processor with no path of its own, so it runs
# the portable scalar path, and every place that reads a double's bits meets the other byte order.
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(pibench_cross_triplet s390x-linux-gnu)
set(pibench_deb_architecture s390x)  # Debian's name of it, for the .deb
set(pibench_cross_qemu qemu-s390x)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
