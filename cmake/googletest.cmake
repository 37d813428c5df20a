# GoogleTest for the test suite: the installed package, or, for a cross build (which cannot link the
# host's libraries), the GoogleTest sources compiled with the project's own compiler and flags.
set(PIBENCH_GOOGLETEST_SOURCE_DIR "" CACHE PATH
    "GoogleTest source tree to build the tests against instead of an installed GoogleTest")
if(PIBENCH_GOOGLETEST_SOURCE_DIR)
  set(BUILD_GMOCK OFF CACHE BOOL "The tests use GoogleTest only")
  set(INSTALL_GTEST OFF CACHE BOOL "GoogleTest is built for the tests, not installed")
  add_subdirectory(${PIBENCH_GOOGLETEST_SOURCE_DIR} ${PROJECT_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
else()
  find_package(GTest REQUIRED)
endif()
