# The instruction-set paths of a kernel on a processor family other than x86-64
# (cmake/isa_paths.cmake has x86-64's): on aarch64, the NEON path and the scalar one; on any other
# 64-bit processor, the scalar path alone. Neither needs a target flag: NEON is the ARMv8-A
# baseline, and the scalar path is plain C++. Each is still compiled on its own, as on x86-64.
#
#   pibench_add_family_paths(NAME SCALAR_SOURCE NEON_SOURCE)
#
# makes the object libraries NAME_scalar and, on aarch64, NAME_neon, and sets NAME_objects to their
# objects, for the library that holds the kernel's dispatch.
function(pibench_add_family_paths name scalar_source neon_source)
  set(paths ${name}_scalar)
  add_library(${name}_scalar OBJECT ${scalar_source})
  target_compile_definitions(${name}_scalar PRIVATE PIBENCH_LANES=scalar_lanes)
  if(PIBENCH_PROCESSOR_FAMILY STREQUAL "aarch64")
    add_library(${name}_neon OBJECT ${neon_source})
    target_compile_definitions(${name}_neon PRIVATE PIBENCH_LANES=neon_lanes)
    list(APPEND paths ${name}_neon)
  endif()
  set(objects)
  foreach(path IN LISTS paths)
    target_include_directories(${path} PRIVATE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${path} PRIVATE pibench_warnings)
    list(APPEND objects $<TARGET_OBJECTS:${path}>)
  endforeach()
  set(${name}_objects ${objects} PARENT_SCOPE)
endfunction()
