# Stops at configure time, with the reason, for a toolchain the build does not support, rather than
# later with an error that names something else; warns of user flags that would make every program
# need a newer processor. Included right after project().
include(${CMAKE_CURRENT_LIST_DIR}/toolchain_rules.cmake)
include(CheckCXXSourceCompiles)

# The compiler says which processor family it targets, whatever the toolchain file or the host
# claim: x86_64, aarch64, another 64-bit processor ("portable": no vector path of its own) or a
# 32-bit one. Only compiled: a compiler for another processor may have no libraries to link against
# here.
function(pibench_compiler_family out)
  set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
  set(CMAKE_REQUIRED_QUIET ON)
  set(checks
    "x86_64|defined(__x86_64__)"
    "aarch64|defined(__aarch64__)"
    "portable|__SIZEOF_POINTER__ == 8 && __SIZEOF_DOUBLE__ == 8")
  foreach(check IN LISTS checks)
    string(REPLACE "|" ";" fields "${check}")
    list(GET fields 0 family)
    list(GET fields 1 condition)
    unset(PIBENCH_TARGETS_${family} CACHE)  # asked again at every configure: the flags may change
    check_cxx_source_compiles("
#if !(${condition})
#error not ${family}
#endif
int main() { return 0; }
" PIBENCH_TARGETS_${family})
    if(PIBENCH_TARGETS_${family})
      set(${out} ${family} PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${out} 32-bit PARENT_SCOPE)
endfunction()

pibench_compiler_family(PIBENCH_PROCESSOR_FAMILY)
pibench_toolchain_problem(problem "${CMAKE_CXX_COMPILER_ID}" "${WIN32}" "${MINGW}"
                          "${PIBENCH_PROCESSOR_FAMILY}")
if(problem)
  message(FATAL_ERROR "${problem} (${CMAKE_CXX_COMPILER}, ${CMAKE_CXX_COMPILER_ID} "
                      "${CMAKE_CXX_COMPILER_VERSION}, flags: '${CMAKE_CXX_FLAGS}').")
endif()

string(TOUPPER "${CMAKE_BUILD_TYPE}" build_type)
separate_arguments(user_flags UNIX_COMMAND "${CMAKE_CXX_FLAGS} ${CMAKE_CXX_FLAGS_${build_type}}")
pibench_processor_flags(processor_flags ${PIBENCH_PROCESSOR_FAMILY} ${user_flags})
if(processor_flags)
  list(JOIN processor_flags " " processor_flags)
  message(WARNING "The C++ flags hold ${processor_flags}: the compiler may then use that "
                  "processor's instructions anywhere, in the baseline block-sum path and before the "
                  "guarded programs' processor check too, so every program will need that processor "
                  "to run. The vector paths need no such flag; they are chosen at run time.")
endif()
message(STATUS "Processor family: ${PIBENCH_PROCESSOR_FAMILY} (the instruction-set paths built are "
               "this family's)")
