// The reader of platform/cpuid.h on a processor that has no CPUID instruction (any family but
// x86-64): it answers as a processor with no leaves at all, leaf 0 reporting none and naming no
// vendor, and with no register state saved. Whatever asks then decides from that as from any other
// processor: the kernels never ask here (they read their own family's capabilities), and the
// guarded programs' check refuses it as it refuses any processor without the features it needs.
#include "platform/cpuid.h"

namespace pibench {

cpuid_registers read_cpuid(std::uint32_t, std::uint32_t) { return {}; }

std::uint64_t read_xcr0() { return 0; }

}  // namespace pibench
