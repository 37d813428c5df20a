# cmake -P: the build's toolchain rules (cmake/toolchain_rules.cmake) on fixtures.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/toolchain_rules.cmake)

set(failures "")

# compiler id | Windows | MinGW | targets x86-64 | what the refusal must say ("" for none)
set(toolchains
  "GNU|0|0|1|"
  "Clang|0|0|1|"
  "GNU|1|1|1|"
  "GNU|0|0|0|only for x86-64"
  "Clang|0|0|0|only for x86-64"
  "GNU|1|1|0|only for x86-64"
  "Intel|0|0|1|GCC or Clang only, not with Intel"
  "IntelLLVM|0|0|1|GCC or Clang only, not with IntelLLVM"
  "AppleClang|0|0|1|GCC or Clang only, not with AppleClang"
  "MSVC|1|0|1|MinGW-w64's GCC only, not with MSVC"
  "Clang|1|0|1|MinGW-w64's GCC only, not with Clang"  # clang-cl
  "Clang|1|1|1|MinGW-w64's GCC only, not with Clang"  # Clang for MinGW
  "MSVC|1|0|0|MinGW-w64's GCC only")                  # the compiler is named before the processor
foreach(row IN LISTS toolchains)
  string(REPLACE "|" ";" fields "${row}")
  list(GET fields 0 compiler)
  list(GET fields 1 windows)
  list(GET fields 2 mingw)
  list(GET fields 3 x86_64)
  list(GET fields 4 expected)
  pibench_toolchain_problem(problem "${compiler}" ${windows} ${mingw} ${x86_64})
  if(expected STREQUAL "" AND NOT problem STREQUAL "")
    list(APPEND failures "${row}: refused (${problem})")
  elseif(NOT expected STREQUAL "")
    string(FIND "${problem}" "${expected}" at)
    if(at EQUAL -1)
      list(APPEND failures "${row}: got '${problem}'")
    endif()
  endif()
endforeach()

# flags | the ones that must be named
set(flag_cases
  "-O2 -g|"
  "-march=x86-64|"
  "-mtune=native -mno-avx|"
  "-march=native|-march=native"
  "-march=x86-64-v3|-march=x86-64-v3"
  "-O2 -mavx2 -mfma|-mavx2 -mfma"
  "-mavx512f -march=x86-64|-mavx512f"
  "-mavx|-mavx")
foreach(row IN LISTS flag_cases)
  string(REPLACE "|" ";" fields "${row}")
  list(GET fields 0 flags)
  list(GET fields 1 expected)
  separate_arguments(flags UNIX_COMMAND "${flags}")
  separate_arguments(expected UNIX_COMMAND "${expected}")
  pibench_processor_flags(found ${flags})
  if(NOT "${found}" STREQUAL "${expected}")
    list(APPEND failures "flags ${row}: named '${found}'")
  endif()
endforeach()

if(failures)
  list(JOIN failures "\n  " failures)
  message(FATAL_ERROR "wrong decisions:\n  ${failures}")
endif()
