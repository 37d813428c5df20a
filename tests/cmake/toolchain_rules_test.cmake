# cmake -P: the build's toolchain rules (cmake/toolchain_rules.cmake) on fixtures.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/toolchain_rules.cmake)

set(failures "")

# compiler id | Windows | MinGW | processor family | what the refusal must say ("" for none)
set(toolchains
  "GNU|0|0|x86_64|"
  "Clang|0|0|x86_64|"
  "GNU|1|1|x86_64|"
  "GNU|0|0|aarch64|"
  "Clang|0|0|aarch64|"
  "GNU|0|0|portable|"
  "GNU|0|0|32-bit|only for 64-bit processors, and this compiler targets a 32-bit one"
  "Clang|0|0|32-bit|only for 64-bit processors"
  "GNU|1|1|32-bit|only for 64-bit processors"
  "GNU|1|1|aarch64|for Windows, pibench builds only for x86-64 processors, not for aarch64"
  "Intel|0|0|x86_64|GCC or Clang only, not with Intel"
  "IntelLLVM|0|0|x86_64|GCC or Clang only, not with IntelLLVM"
  "AppleClang|0|0|aarch64|GCC or Clang only, not with AppleClang"
  "MSVC|1|0|x86_64|MinGW-w64's GCC only, not with MSVC"
  "Clang|1|0|x86_64|MinGW-w64's GCC only, not with Clang"  # clang-cl
  "Clang|1|1|x86_64|MinGW-w64's GCC only, not with Clang"  # Clang for MinGW
  "MSVC|1|0|32-bit|MinGW-w64's GCC only")                  # the compiler is named before the processor
foreach(row IN LISTS toolchains)
  string(REPLACE "|" ";" fields "${row}")
  list(GET fields 0 compiler)
  list(GET fields 1 windows)
  list(GET fields 2 mingw)
  list(GET fields 3 family)
  list(GET fields 4 expected)
  pibench_toolchain_problem(problem "${compiler}" ${windows} ${mingw} ${family})
  if(expected STREQUAL "" AND NOT problem STREQUAL "")
    list(APPEND failures "${row}: refused (${problem})")
  elseif(NOT expected STREQUAL "")
    string(FIND "${problem}" "${expected}" at)
    if(at EQUAL -1)
      list(APPEND failures "${row}: got '${problem}'")
    endif()
  endif()
endforeach()

# family | flags | the ones that must be named
set(flag_cases
  "x86_64|-O2 -g|"
  "x86_64|-march=x86-64|"
  "x86_64|-mtune=native -mno-avx|"
  "x86_64|-march=native|-march=native"
  "x86_64|-march=x86-64-v3|-march=x86-64-v3"
  "x86_64|-O2 -mavx2 -mfma|-mavx2 -mfma"
  "x86_64|-mavx512f -march=x86-64|-mavx512f"
  "x86_64|-mavx|-mavx"
  "x86_64|-march=armv8-a|-march=armv8-a"
  "aarch64|-O2 -march=armv8-a|"
  "aarch64|-march=armv8.2-a+sve|-march=armv8.2-a+sve"
  "aarch64|-mcpu=neoverse-v1 -mtune=generic|-mcpu=neoverse-v1"
  "aarch64|-march=x86-64|-march=x86-64"
  "portable|-O2|"
  "portable|-march=z15|-march=z15")
foreach(row IN LISTS flag_cases)
  string(REPLACE "|" ";" fields "${row}")
  list(GET fields 0 family)
  list(GET fields 1 flags)
  list(GET fields 2 expected)
  separate_arguments(flags UNIX_COMMAND "${flags}")
  separate_arguments(expected UNIX_COMMAND "${expected}")
  pibench_processor_flags(found ${family} ${flags})
  if(NOT "${found}" STREQUAL "${expected}")
    list(APPEND failures "flags ${row}: named '${found}'")
  endif()
endforeach()

if(failures)
  list(JOIN failures "\n  " failures)
  message(FATAL_ERROR "wrong decisions:\n  ${failures}")
endif()
