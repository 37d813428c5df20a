# Cross-builds the programs for 64-bit ARM Linux with Debian's g++-aarch64-linux-gnu, and runs them
# under qemu-aarch64 (package qemu-user).
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(pibench_cross_triplet aarch64-linux-gnu)
set(pibench_deb_architecture arm64)  # Debian's name of it, for the .deb
set(pibench_cross_qemu qemu-aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
