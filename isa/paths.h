// A kernel's instruction-set paths and the one rule by which every kernel picks one. A kernel lists
// its paths in a table of isa_path, in order of preference, the last requiring nothing beyond the
// processor family's baseline (x86-64, ARMv8-A, or plain C++ elsewhere); each entry is compiled in
// a file of its own with only its own target flags. The first path whose required extensions are
// all supported wins.
//
// Pure: the supported set is a parameter, so the choice can be tested with sets of processors we do
// not have. isa/chosen_path.h makes the choice for this processor.
#pragma once

#include <cstddef>
#include <type_traits>

#include "isa/features.h"

namespace pibench {

template <class Entry>
struct isa_path {
  const char* name;  // what --details and the benchmarks print
  isa_set required;  // the extensions the entry executes beyond the baseline
  Entry entry;
};

template <class Entry>
constexpr bool runs_on(const isa_path<Entry>& path, isa_set supported) {
  return (path.required & supported) == path.required;
}

template <class Entry, std::size_t count>
constexpr const isa_path<Entry>& first_supported_path(const isa_path<Entry> (&paths)[count],
                                                      isa_set supported) {
  for (const isa_path<Entry>& path : paths) {
    if (runs_on(path, supported)) return path;
  }
  return paths[count - 1];
}

}  // namespace pibench

// The paths of this processor family, in order of preference, each with the extensions it
// requires: one row for each, which every kernel's table takes (PIBENCH_PATH_TABLE below). A
// kernel's entry for a path is <kernel>_<path>, in <kernel>_<path>.cpp, which cmake/isa_paths.cmake
// compiles with the path's target flags and its lane header in its own namespace (lanes/). A new
// instruction set is a lane header, a row here and in cmake/isa_paths.cmake, and one file per
// kernel.
#if defined(__x86_64__)
// The AVX-512 path asks for AVX2 as well: its files are compiled with -mavx512f, which lets the
// compiler use AVX2 too. The detection never reports the one without the other.
#define PIBENCH_FAMILY_PATHS(row, ...)                                             \
  row(avx512, isa_avx2 | isa_avx512, __VA_ARGS__) row(avx2, isa_avx2, __VA_ARGS__) \
      row(sse2, 0, __VA_ARGS__)
#elif defined(__aarch64__)
#define PIBENCH_FAMILY_PATHS(row, ...) row(neon, isa_asimd, __VA_ARGS__) row(scalar, 0, __VA_ARGS__)
#else
#define PIBENCH_FAMILY_PATHS(row, ...) row(scalar, 0, __VA_ARGS__)
#endif

// Declares `kernel`_<path> for every path of the family, each of the function type that the
// pointer type `entry` points to, and defines `table`, their isa_path<entry> rows in the family's
// order.
#define PIBENCH_PATH_TABLE(table, entry, kernel)                \
  PIBENCH_FAMILY_PATHS(PIBENCH_PATH_DECLARATION, entry, kernel) \
  inline constexpr ::pibench::isa_path<entry> table[] = {       \
      PIBENCH_FAMILY_PATHS(PIBENCH_PATH_ROW, entry, kernel)};
#define PIBENCH_PATH_DECLARATION(path, required, entry, kernel) \
  std::remove_pointer_t<entry> kernel##_##path;
#define PIBENCH_PATH_ROW(path, required, entry, kernel) {#path, required, kernel##_##path},
