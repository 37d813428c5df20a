# Which part of the project may include which header, checked over every C++ file under ROOT:
#
#   cmake -D ROOT=DIR [-D SKIP=SUBDIR] -P include_rules.cmake
#
# A header under a folder's internal/ is that folder's own: only files of the folder (internal/
# included) and its tests (the same folder under tests/) include it. Anything else includes a
# folder's face, the headers at its top. The exact sum's parts stand in layers: sum/base includes
# nothing else of sum/, the two methods sum/terms and sum/runs include sum/base and never each
# other, and only the face over them (sum/exact_sum.h) sees both. Ends in an error that lists every
# include against the rules.

# Files allowed an internal header of another part, with why: a benchmark measures what it names.
set(allowed
    # bench/run_bench.cpp measures the runs method's boundary search, run sum and stretch choice.
    "bench/run_bench.cpp|sum/runs/internal/")

# What each layer of the exact sum may include of sum/ (tests are not layers: a test of a method
# may compare it with the face).
set(layers
    "sum/base|sum/base/"
    "sum/terms|sum/base/,sum/terms/"
    "sum/runs|sum/base/,sum/runs/")

if(NOT ROOT)
  message(FATAL_ERROR "give the tree to check as -D ROOT=DIR")
endif()
# The tree's own folders only: a build folder beside the sources (build/ and whatever else a user
# made there) holds far more files than the project, none of them its own.
file(GLOB tops RELATIVE ${ROOT} ${ROOT}/*)
set(sources)
foreach(top IN LISTS tops)
  if(top MATCHES "^(build.*|\\..*)$" OR NOT IS_DIRECTORY ${ROOT}/${top}
     OR EXISTS ${ROOT}/${top}/CMakeCache.txt)
    continue()
  endif()
  file(GLOB_RECURSE found RELATIVE ${ROOT} ${ROOT}/${top}/*.h ${ROOT}/${top}/*.cpp)
  list(APPEND sources ${found})
endforeach()
set(faults)
set(count 0)
foreach(source IN LISTS sources)
  if(source MATCHES "^(build|\\.git)/" OR (SKIP AND source MATCHES "^${SKIP}/"))
    continue()
  endif()
  math(EXPR count "${count} + 1")
  # The part a file belongs to: its folder, its internal/ and tests/ taken off.
  get_filename_component(part ${source} DIRECTORY)
  set(is_test FALSE)
  if(part MATCHES "^tests/(.*)$")
    set(part ${CMAKE_MATCH_1})
    set(is_test TRUE)
  elseif(part STREQUAL "tests")
    set(part "")
    set(is_test TRUE)
  endif()
  string(REGEX REPLACE "/internal(/.*)?$" "" part "${part}")
  file(STRINGS ${ROOT}/${source} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*$" "\\1" header "${line}")
    if(header MATCHES "^(.*)/internal/")
      set(owner ${CMAKE_MATCH_1})
      if(NOT owner STREQUAL part)
        set(excused FALSE)
        foreach(rule IN LISTS allowed)
          string(REPLACE "|" ";" rule "${rule}")
          list(GET rule 0 file)
          list(GET rule 1 prefix)
          string(FIND "${header}" "${prefix}" at)
          if(file STREQUAL source AND at EQUAL 0)
            set(excused TRUE)
          endif()
        endforeach()
        if(NOT excused)
          list(APPEND faults "${source}: includes ${header}, internal to ${owner}/")
        endif()
      endif()
    endif()
    if(NOT is_test AND header MATCHES "^sum/")
      foreach(layer IN LISTS layers)
        string(REPLACE "|" ";" layer "${layer}")
        string(REPLACE "," ";" layer "${layer}")
        list(GET layer 0 name)
        if(NOT (part STREQUAL name))
          continue()
        endif()
        list(REMOVE_AT layer 0)
        set(within FALSE)
        foreach(prefix IN LISTS layer)
          string(FIND "${header}" "${prefix}" at)
          if(at EQUAL 0)
            set(within TRUE)
          endif()
        endforeach()
        if(NOT within)
          list(APPEND faults "${source}: includes ${header}, outside what ${name}/ stands on")
        endif()
      endforeach()
    endif()
  endforeach()
endforeach()

if(faults)
  list(JOIN faults "\n  " text)
  message(FATAL_ERROR "includes against the layout's rules:\n  ${text}")
endif()
message(STATUS "${count} files, every include within the layout's rules")
