# CLI11, the command-line parser of pi_exact and pi_cluster: a header-only library, Debian's
# libcli11-dev. A cross build cannot put the host's /usr/include on its include path (the host's C
# headers would come with it), so it takes a copy of just the CLI11 headers into the build tree.
if(CMAKE_CROSSCOMPILING)
  find_path(PIBENCH_CLI11_INCLUDE_DIR CLI/CLI.hpp PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH
            DOC "Folder holding the host's CLI/CLI.hpp")
  if(NOT PIBENCH_CLI11_INCLUDE_DIR)
    message(FATAL_ERROR "CLI11 not found: install Debian's libcli11-dev (tools/install-deps does)")
  endif()
  file(COPY ${PIBENCH_CLI11_INCLUDE_DIR}/CLI DESTINATION ${PROJECT_BINARY_DIR}/cli11)
  add_library(pibench_cli11 INTERFACE)
  target_include_directories(pibench_cli11 SYSTEM INTERFACE ${PROJECT_BINARY_DIR}/cli11)
else()
  find_package(CLI11 CONFIG REQUIRED)
  add_library(pibench_cli11 INTERFACE)
  target_link_libraries(pibench_cli11 INTERFACE CLI11::CLI11)
endif()
