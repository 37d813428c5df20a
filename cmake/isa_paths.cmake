# The instruction-set paths of this processor family, in the order of isa/paths.h's table
# (PIBENCH_FAMILY_PATHS), each with its target flags: on x86-64 AVX-512, AVX2 and SSE2 (the
# baseline); on 64-bit ARM NEON (the ARMv8-A baseline, no flag) and the scalar fallback; on any
# other 64-bit processor the scalar path alone. No path enables FMA: a term's multiply and add
# must stay two roundings. (Clang's -mavx512f turns FMA on with it, and -mno-fma would turn AVX-512
# off again; -ffp-contract=off keeps the compiler from fusing anything, and
# tests/cmake/no_fused_test.cmake reads what was built.)
if(PIBENCH_PROCESSOR_FAMILY STREQUAL "x86_64")
  set(pibench_paths avx512 avx2 sse2)
  set(pibench_path_flags_avx512 -mavx512f)
  set(pibench_path_flags_avx2 -mavx2)
elseif(PIBENCH_PROCESSOR_FAMILY STREQUAL "aarch64")
  set(pibench_paths neon scalar)
else()
  set(pibench_paths scalar)
endif()

# A kernel's paths, each compiled on its own with only its own target flags, so that the rest of
# the programs (and the path chosen on a processor without AVX) need nothing beyond the family's
# baseline:
#
#   pibench_add_paths(NAME KERNEL)
#
# compiles KERNEL_<path>.cpp (KERNEL relative to the calling folder, e.g. internal/piece_sum) for
# every path of the family into the object library NAME_<path>, with the path's flags and its lane
# header's namespace (PIBENCH_LANES=<path>_lanes, lanes/namespace.h), and sets NAME_objects to all
# their objects, for the library that holds the kernel's table.
function(pibench_add_paths name kernel)
  set(objects "")
  foreach(path IN LISTS pibench_paths)
    set(target ${name}_${path})
    add_library(${target} OBJECT ${kernel}_${path}.cpp)
    target_compile_options(${target} PRIVATE ${pibench_path_flags_${path}})
    target_compile_definitions(${target} PRIVATE PIBENCH_LANES=${path}_lanes)
    target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} PRIVATE pibench_warnings)
    list(APPEND objects $<TARGET_OBJECTS:${target}>)
  endforeach()
  set(${name}_objects ${objects} PARENT_SCOPE)
endfunction()
