/*
 * Answers CPUID and XCR0 reads from mutable globals instead of the processor, counting every call,
 * even one answered with zeros.
 */
#include "tests/guarded/standin_cpuid.h"

namespace pibench {
namespace standin {

cpuid_registers leaf_0 = intel_leaf_0;
cpuid_registers leaf_1 = intel_leaf_1;
cpuid_registers leaf_7 = {};
std::uint64_t xcr0 = 0;
int cpuid_reads = 0;
int xcr0_reads = 0;

}  // namespace standin

cpuid_registers read_cpuid(std::uint32_t leaf, std::uint32_t subleaf) {
  ++standin::cpuid_reads;
  // With the starting eax of 1, leaf 7 reads as zeros even after leaf_7 is set, until leaf_0.eax
  // is raised to at least 7.
  if (leaf > standin::leaf_0.eax) return {};
  if (leaf == 0) return standin::leaf_0;
  if (leaf == 1) return standin::leaf_1;
  if (leaf == 7 && subleaf == 0) return standin::leaf_7;
  return {};
}

std::uint64_t read_xcr0() {
  ++standin::xcr0_reads;
  return standin::xcr0;
}

}  // namespace pibench
