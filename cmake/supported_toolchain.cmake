# Stops at configure time, with the reason, for a toolchain the build does not support, rather than
# later with an error that names something else; warns of user flags that would make every program
# need a newer processor. Included right after project().
include(${CMAKE_CURRENT_LIST_DIR}/toolchain_rules.cmake)
include(CheckCXXSourceCompiles)

# The compiler says which processor it targets, whatever the toolchain file or the host claim. Only
# compiled: a compiler for another processor may have no libraries to link against here.
function(pibench_compiler_targets_x86_64 out)
  set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
  set(CMAKE_REQUIRED_QUIET ON)
  unset(PIBENCH_TARGETS_X86_64 CACHE)  # asked again at every configure: the flags may have changed
  check_cxx_source_compiles([[
#if !defined(__x86_64__)
#error not x86-64
#endif
int main() { return 0; }
]] PIBENCH_TARGETS_X86_64)
  set(${out} "${PIBENCH_TARGETS_X86_64}" PARENT_SCOPE)
endfunction()

pibench_compiler_targets_x86_64(targets_x86_64)
pibench_toolchain_problem(problem "${CMAKE_CXX_COMPILER_ID}" "${WIN32}" "${MINGW}" "${targets_x86_64}")
if(problem)
  message(FATAL_ERROR "${problem} (${CMAKE_CXX_COMPILER}, ${CMAKE_CXX_COMPILER_ID} "
                      "${CMAKE_CXX_COMPILER_VERSION}, flags: '${CMAKE_CXX_FLAGS}').")
endif()

string(TOUPPER "${CMAKE_BUILD_TYPE}" build_type)
separate_arguments(user_flags UNIX_COMMAND "${CMAKE_CXX_FLAGS} ${CMAKE_CXX_FLAGS_${build_type}}")
pibench_processor_flags(processor_flags ${user_flags})
if(processor_flags)
  list(JOIN processor_flags " " processor_flags)
  message(WARNING "The C++ flags hold ${processor_flags}: the compiler may then use that "
                  "processor's instructions anywhere, in the baseline block-sum path and before the "
                  "guarded programs' processor check too, so every program will need that processor "
                  "to run. The vector paths need no such flag; they are chosen at run time.")
endif()
