# A kernel's instruction-set paths, each compiled on its own with only its own target flags, so that
# the rest of the programs (and the path chosen on a processor without AVX) need nothing beyond
# x86-64. No path enables FMA: a term's multiply and add must stay two roundings. (Clang's
# -mavx512f turns FMA on with it, and -mno-fma would turn AVX-512 off again; -ffp-contract=off keeps
# the compiler from fusing anything, and tests/cmake/no_fused_test.cmake reads what was built.)
#
#   pibench_add_isa_paths(NAME
#                         PATH SOURCE FLAGS
#                         ...)
#
# takes one row per path: its name, its source and its target flags (a quoted string, words
# separated by spaces, "" for none). Makes the object library NAME_PATH of each row and sets
# NAME_objects to all their objects, for the library that holds the kernel's dispatch.
function(pibench_add_isa_paths name)
  math(EXPR fields "${ARGC} - 1")
  math(EXPR partial "${fields} % 3")
  if(fields EQUAL 0 OR NOT partial EQUAL 0)
    message(FATAL_ERROR "pibench_add_isa_paths(${name} ...): rows of a path, a source and flags")
  endif()
  set(objects "")
  math(EXPR last_row "${ARGC} - 3")
  # ARGV<n> rather than ARGN: a row's empty flags would vanish from a list.
  foreach(row RANGE 1 ${last_row} 3)
    math(EXPR source_at "${row} + 1")
    math(EXPR flags_at "${row} + 2")
    set(path ${name}_${ARGV${row}})
    separate_arguments(flags UNIX_COMMAND "${ARGV${flags_at}}")
    add_library(${path} OBJECT ${ARGV${source_at}})
    target_compile_options(${path} PRIVATE ${flags})
    target_compile_definitions(${path} PRIVATE PIBENCH_LANES=${ARGV${row}}_lanes)
    target_include_directories(${path} PRIVATE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${path} PRIVATE pibench_warnings)
    list(APPEND objects $<TARGET_OBJECTS:${path}>)
  endforeach()
  set(${name}_objects ${objects} PARENT_SCOPE)
endfunction()
