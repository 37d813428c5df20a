# A kernel's instruction-set paths, each compiled on its own with only its own target flags, so that
# the rest of the programs (and the path chosen on a processor without AVX) need nothing beyond
# x86-64. No path enables FMA: a term's multiply and add must stay two roundings.
#
#   pibench_add_isa_paths(NAME SSE2_SOURCE AVX2_SOURCE)
#
# makes the object libraries NAME_sse2 and NAME_avx2 and sets NAME_objects to their objects, for the
# library that holds the kernel's dispatch.
function(pibench_add_isa_paths name sse2_source avx2_source)
  add_library(${name}_sse2 OBJECT ${sse2_source})
  add_library(${name}_avx2 OBJECT ${avx2_source})
  target_compile_options(${name}_avx2 PRIVATE -mavx2)
  foreach(path ${name}_sse2 ${name}_avx2)
    target_include_directories(${path} PRIVATE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${path} PRIVATE pibench_warnings)
  endforeach()
  set(${name}_objects $<TARGET_OBJECTS:${name}_sse2> $<TARGET_OBJECTS:${name}_avx2> PARENT_SCOPE)
endfunction()
