// The path of a kernel's table that this processor runs: the first whose extensions the processor
// offers and the operating system saves, chosen on first use and kept for the life of the process.
// On first use rather than by a static initializer, so that a program can check the processor for
// itself before anything of ours executes CPUID. A caller that loops takes the entry before it.
#pragma once

#include <iterator>

#include "isa/features.h"
#include "isa/paths.h"

namespace pibench {

template <const auto& paths>
const auto& chosen_path() {
  static_assert(paths[std::size(paths) - 1].required == 0, "the last path must run everywhere");
  static const auto& path = first_supported_path(paths, isa_from_registers(read_isa_registers()));
  return path;
}

}  // namespace pibench
