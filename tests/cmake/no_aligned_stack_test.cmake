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
set(found "")
foreach(file IN LISTS FILES)
  execute_process(COMMAND ${OBJDUMP} -d --no-show-raw-insn ${file} OUTPUT_VARIABLE listing
                  RESULT_VARIABLE status ERROR_VARIABLE error)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${OBJDUMP} -d ${file} failed (${status}): ${error}")
  endif()
  string(REGEX MATCHALL "[^\n]*${aligned}[^\n]*" lines "${listing}")
  list(LENGTH lines count)
  if(count GREATER 0)
    list(GET lines 0 first)
    string(APPEND found "${file}: ${count} aligned vector moves on the stack, the first: ${first}\n")
  else()
    string(REGEX MATCHALL "\n[ \t]*[0-9a-f]+:" instructions "${listing}")
    list(LENGTH instructions total)
    message(STATUS "${file}: ${total} instructions, no aligned vector move on the stack")
  endif()
endforeach()
if(found)
  message(FATAL_ERROR "${found}")
endif()
