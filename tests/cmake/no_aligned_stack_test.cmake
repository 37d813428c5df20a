# cmake -D OBJDUMP=<objdump> -D "FILES=<program>;..." -P no_aligned_stack_test.cmake
# No instruction of the Windows programs moves a YMM or ZMM register to or from the stack with an
# aligned move. Win64 aligns the stack to 16 bytes only, and GCC does not realign it for them there:
# a 32- or 64-byte aligned move to a slot of the stack faults on the first call that finds the stack
# otherwise aligned. This reads what was built, so a compiler, a flag or a new path that spills a
# vector with vmovapd or vmovdqa64 shows here rather than as a crash on one machine in two.
cmake_minimum_required(VERSION 3.25)

if(NOT OBJDUMP OR NOT FILES)
  message(FATAL_ERROR "usage: cmake -D OBJDUMP=... -D FILES=... -P no_aligned_stack_test.cmake")
endif()
# vmovapd, vmovaps, vmovdqa, vmovdqa32, vmovdqa64 with a ymm or zmm register and an address off the
# stack or frame pointer (AT&T syntax: -0x40(%rsp), 0x20(%rbp,%rax,8)).
set(register "%[yz]mm[0-9]+")
set(stack "[-x0-9a-f]*\\(%r[sb]p[,)]")
set(aligned "[ \t]vmov(ap[sd]|dqa(32|64)?)[ \t]+(${register}[^\n]*${stack}|${stack}[^\n]*${register})")
include(${CMAKE_CURRENT_LIST_DIR}/listing_scan.cmake)
pibench_scan_listings("${aligned}" "aligned vector moves on the stack" "no aligned vector move on the stack")
