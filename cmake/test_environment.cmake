# Every test runs with the OpenMP settings cleared that a caller's environment may hold and that
# would change what a test sees: the team it gets, where its threads run, the code the runtime
# loads, what it writes to standard error, how LLVM's runtime hands the floating-point state to its
# threads. A test that needs a team size sets it itself (OMP_NUM_THREADS for a process it starts,
# omp_set_num_threads in a test program).
set(pibench_omp_variables
  OMP_NUM_THREADS OMP_THREAD_LIMIT OMP_DYNAMIC OMP_MAX_ACTIVE_LEVELS OMP_NESTED  # the team
  KMP_ALL_THREADS KMP_DEVICE_THREAD_LIMIT KMP_HW_SUBSET KMP_LIBRARY KMP_DYNAMIC_MODE
  OMP_PROC_BIND OMP_PLACES GOMP_CPU_AFFINITY KMP_AFFINITY  # where the threads run
  OMP_WAIT_POLICY GOMP_SPINCOUNT KMP_BLOCKTIME
  OMP_STACKSIZE GOMP_STACKSIZE KMP_STACKSIZE
  OMP_TOOL OMP_TOOL_LIBRARIES OMP_DEBUG  # code the runtime loads
  OMP_DISPLAY_ENV OMP_DISPLAY_AFFINITY OMP_TOOL_VERBOSE_INIT GOMP_DEBUG KMP_SETTINGS KMP_WARNINGS
  KMP_INHERIT_FP_CONTROL)
set(pibench_test_environment "")
foreach(variable IN LISTS pibench_omp_variables)
  list(APPEND pibench_test_environment "${variable}=unset:")
endforeach()
# Under Wine, every test runs as the preset and tools/wine-session run it, so that a plain ctest in
# the build folder passes too: no Wine diagnostics on standard error, which the tests check; no
# install prompts where Wine makes a prefix; no crash dialog for a program ended by a trap, which
# would hold the test until it timed out. The escaped semicolon is part of the value.
if(CMAKE_CROSSCOMPILING_EMULATOR MATCHES "wine")
  list(APPEND pibench_test_environment "WINEDEBUG=set:-all"
       "WINEDLLOVERRIDES=set:mscoree,mshtml=\;winedbg.exe=d")
endif()

# The cleared environment for the tests that add_test has added so far in the calling directory.
# Called at the end of each folder of tests.
function(pibench_clear_test_environment)
  get_property(tests DIRECTORY PROPERTY TESTS)
  if(tests)
    set_tests_properties(${tests} PROPERTIES ENVIRONMENT_MODIFICATION "${pibench_test_environment}")
  endif()
endfunction()

# gtest_discover_tests, with the cleared environment for the tests it finds, and any further
# ENVIRONMENT_MODIFICATION entries given after the target; FILTER keeps the cases its GoogleTest
# filter matches, PROPERTIES sets further properties on them. The tests exist only once CTest has
# listed them, so a CTest script run after the listing sets the property on them. A test of a
# parameter is named as GoogleTest names it (the suite's own name for the parameter): the printed
# parameter would make the name as long as the value's text. The listing may take long where it is
# the first Wine program to start in a new prefix, or under the sanitizers on a busy machine.
function(pibench_discover_tests target)
  cmake_parse_arguments(PARSE_ARGV 1 discover "" FILTER PROPERTIES)
  set(modifications "${pibench_test_environment}")
  list(APPEND modifications ${discover_UNPARSED_ARGUMENTS})
  set(options)
  if(discover_FILTER)
    list(APPEND options TEST_FILTER ${discover_FILTER})
  endif()
  if(discover_PROPERTIES)
    list(APPEND options PROPERTIES ${discover_PROPERTIES})
  endif()
  gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120 TEST_LIST ${target}_TESTS
                       NO_PRETTY_VALUES ${options})
  set(script "${CMAKE_CURRENT_BINARY_DIR}/${target}_environment.cmake")
  file(WRITE "${script}" "if(${target}_TESTS)\n"
             "  set_tests_properties(\${${target}_TESTS} PROPERTIES ENVIRONMENT_MODIFICATION\n"
             "                       [==[${modifications}]==])\n"
             "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${script}")
endfunction()
