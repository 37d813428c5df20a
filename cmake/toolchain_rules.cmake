# What the build accepts, as functions of plain values so that a script can test them on fixtures
# (tests/cmake/toolchain_rules_test.cmake); cmake/supported_toolchain.cmake applies them.

# Sets <out> to the reason the build cannot go on with this toolchain, or to "" when it can. The
# programs are x86-64 code (CPUID, the x87 and SSE control registers, GNU inline assembly) built
# with GCC or Clang, and for Windows with MinGW-w64's GCC, whose C runtime is the one they target.
function(pibench_toolchain_problem out compiler_id windows mingw x86_64)
  set(problem "")
  if(windows AND NOT (mingw AND compiler_id STREQUAL "GNU"))
    set(problem "for Windows, pibench builds with MinGW-w64's GCC only, not with ${compiler_id}")
  elseif(NOT windows AND NOT compiler_id MATCHES "^(GNU|Clang)$")
    set(problem "pibench builds with GCC or Clang only, not with ${compiler_id}")
  elseif(NOT x86_64)
    set(problem "pibench builds only for x86-64 processors, and this compiler targets another one")
  endif()
  set(${out} "${problem}" PARENT_SCOPE)
endfunction()

# Sets <out> to the flags, among the rest of the arguments, that let the compiler use instructions
# beyond the x86-64 baseline anywhere in the program.
function(pibench_processor_flags out)
  set(found "")
  foreach(flag IN LISTS ARGN)
    if((flag MATCHES "^-march=" AND NOT flag STREQUAL "-march=x86-64") OR flag MATCHES "^-m(avx|fma)")
      list(APPEND found "${flag}")
    endif()
  endforeach()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()
