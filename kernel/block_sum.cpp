#include "kernel/block_sum.h"

#include "kernel/block_paths.h"
#include "kernel/isa_features.h"

namespace pibench {
namespace {

// Chosen on first use rather than by a static initializer, so that a program can check the
// processor for itself before anything of ours executes CPUID.
const block_path& chosen_path() {
  static const block_path& path = choose_block_path(isa_from_registers(read_isa_registers()));
  return path;
}

}  // namespace

double block_sum(double sum, std::int32_t begin, std::int32_t end, double width) {
  return chosen_path().entry(sum, begin, end, width);
}

const char* select_block_sum() { return chosen_path().name; }

}  // namespace pibench
