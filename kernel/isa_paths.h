// A kernel's instruction-set paths and the one rule by which every kernel picks one. A kernel lists
// its paths in a table of isa_path, in order of preference, the last requiring nothing beyond the
// processor family's baseline (x86-64, ARMv8-A, or plain C++ elsewhere); each entry is compiled in
// a file of its own with only its own target flags. The first path whose required extensions are
// all supported wins. A new instruction set is one more row in each kernel's table, and the files
// that compile its entries.
//
// Pure: the supported set is a parameter, so the choice can be tested with sets of processors we do
// not have. kernel/chosen_path.h makes the choice for this processor.
#pragma once

#include <cstddef>

#include "kernel/isa_features.h"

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
