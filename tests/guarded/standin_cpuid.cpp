#include "tests/guarded/standin_cpuid.h"

namespace pibench {
namespace standin {

cpuid_registers leaf_0 = intel_leaf_0;
cpuid_registers leaf_1 = intel_leaf_1;
int cpuid_reads = 0;

}  // namespace standin

cpuid_registers read_cpuid(std::uint32_t leaf, std::uint32_t /*subleaf*/) {
  ++standin::cpuid_reads;
  if (leaf > standin::leaf_0.eax) return {};
  if (leaf == 0) return standin::leaf_0;
  if (leaf == 1) return standin::leaf_1;
  return {};
}

// Correct callers never ask, as OSXSAVE is clear; no extended state is saved.
std::uint64_t read_xcr0() { return 0; }

}  // namespace pibench
