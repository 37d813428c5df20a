# What the build accepts, as functions of plain values so that a script can test them on fixtures
# (tests/cmake/toolchain_rules_test.cmake); cmake/supported_toolchain.cmake applies them.

# Sets <out> to the reason the build cannot go on with this toolchain, or to "" when it can. The
# programs are built with GCC or Clang (GNU inline assembly and vector extensions), and for Windows
# with MinGW-w64's GCC, whose C runtime is the one they target; <family> is the processor family the
# compiler targets (cmake/supported_toolchain.cmake): x86_64, aarch64 or portable, any other 64-bit
# processor, which gets the scalar paths. A 32-bit processor is refused: the kernels count in 64-bit
# integers, and 32-bit x86 would compute with the x87's wider registers.
function(pibench_toolchain_problem out compiler_id windows mingw family)
  set(problem "")
  if(windows AND NOT (mingw AND compiler_id STREQUAL "GNU"))
    set(problem "for Windows, pibench builds with MinGW-w64's GCC only, not with ${compiler_id}")
  elseif(NOT windows AND NOT compiler_id MATCHES "^(GNU|Clang)$")
    set(problem "pibench builds with GCC or Clang only, not with ${compiler_id}")
  elseif(NOT family MATCHES "^(x86_64|aarch64|portable)$")
    set(problem "pibench builds only for 64-bit processors, and this compiler targets a ${family} one")
  elseif(windows AND NOT family STREQUAL "x86_64")
    set(problem "for Windows, pibench builds only for x86-64 processors, not for ${family}")
  endif()
  set(${out} "${problem}" PARENT_SCOPE)
endfunction()

# Sets <out> to the flags, among the rest of the arguments, that let the compiler use instructions
# beyond the family's baseline anywhere in the program (x86-64, or ARMv8-A for aarch64).
function(pibench_processor_flags out family)
  set(baseline "")
  if(family STREQUAL "x86_64")
    set(baseline "-march=x86-64")
  elseif(family STREQUAL "aarch64")
    set(baseline "-march=armv8-a")
  endif()
  set(found "")
  foreach(flag IN LISTS ARGN)
    if((flag MATCHES "^-m(arch|cpu)=" AND NOT flag STREQUAL baseline) OR flag MATCHES "^-m(avx|fma)")
      list(APPEND found "${flag}")
    endif()
  endforeach()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()
