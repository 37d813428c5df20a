# cmake -D SOURCE=<project> -D BINARY=<folder> -D EXPECT=fail|succeed -D REGEX=<regex>
#       [-D WRITES=<file>] -P configure_test.cmake -- <configure arguments>...
# Configures the project afresh in BINARY with the given arguments, and checks that configure ends
# as expected, that its output matches REGEX, and that it wrote BINARY/WRITES where that is given.
cmake_minimum_required(VERSION 3.25)

set(arguments "")
set(after_separator FALSE)
foreach(i RANGE 1 ${CMAKE_ARGC})
  if(after_separator)
    list(APPEND arguments "${CMAKE_ARGV${i}}")
  elseif("${CMAKE_ARGV${i}}" STREQUAL "--")
    set(after_separator TRUE)
  endif()
endforeach()

file(REMOVE_RECURSE "${BINARY}")
execute_process(COMMAND "${CMAKE_COMMAND}" -S "${SOURCE}" -B "${BINARY}" ${arguments}
                RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(EXPECT STREQUAL "fail" AND status EQUAL 0)
  message(FATAL_ERROR "configure succeeded:\n${output}")
elseif(EXPECT STREQUAL "succeed" AND NOT status EQUAL 0)
  message(FATAL_ERROR "configure failed:\n${output}")
endif()
# CMake wraps its messages at word boundaries: the regex is matched against the words.
string(REGEX REPLACE "[ \t\r\n]+" " " words "${output}")
if(NOT words MATCHES "${REGEX}")
  message(FATAL_ERROR "configure did not say '${REGEX}':\n${output}")
endif()
if(DEFINED WRITES AND NOT EXISTS "${BINARY}/${WRITES}")
  message(FATAL_ERROR "configure wrote no ${BINARY}/${WRITES}:\n${output}")
endif()
