# Warnings for the project's own code, linked PRIVATE so they never leak into consumers.
add_library(pibench_warnings INTERFACE)
target_compile_options(pibench_warnings INTERFACE
  -Wall -Wextra -Wpedantic
  -Wshadow      # a local hiding step or sum reads as the shared one
  -Wconversion) # the index is 32-bit on purpose; narrowing should be spelled out
