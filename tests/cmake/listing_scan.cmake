# For the checks that read what was built rather than how it was meant to be built: each of FILES
# is disassembled with OBJDUMP and searched for the instructions that `pattern` matches. Any found
# fails the check, naming each file, how many (`what`) and the first; a file with none says how many
# instructions were read, and `clean`, so that a listing that came out empty shows. Each finding is
# a line of its own, indented: CMake wraps an error's unindented text at its word boundaries, and a
# long path would put the count on the next line, out of reach of a test that reads the finding.
function(pibench_scan_listings pattern what clean)
  set(found "")
  foreach(file IN LISTS FILES)
    execute_process(COMMAND ${OBJDUMP} -d --no-show-raw-insn ${file} OUTPUT_VARIABLE listing
                    RESULT_VARIABLE status ERROR_VARIABLE error)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "${OBJDUMP} -d ${file} failed (${status}): ${error}")
    endif()
    string(REGEX MATCHALL "[^\n]*${pattern}[^\n]*" lines "${listing}")
    list(LENGTH lines count)
    if(count GREATER 0)
      list(GET lines 0 first)
      string(APPEND found "\n  ${file}: ${count} ${what}, the first: ${first}")
    else()
      string(REGEX MATCHALL "\n[ \t]*[0-9a-f]+:" instructions "${listing}")
      list(LENGTH instructions total)
      message(STATUS "${file}: ${total} instructions, ${clean}")
    endif()
  endforeach()
  if(found)
    message(FATAL_ERROR "${what} found:${found}")
  endif()
endfunction()
