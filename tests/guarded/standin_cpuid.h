// A stand-in for platform/cpuid.cpp: the processor identity that test builds link in place of the
// real CPUID reader (pibench_standin_cpuid instead of pibench_cpuid). Out of the box it is a
// "GenuineIntel" processor with exactly the features the guarded programs require and nothing newer
// (no OSXSAVE, no AVX), so that any code that picks a kernel by CPUID picks the baseline one. Unit
// tests may set other register values.
#pragma once

#include <cstdint>

#include "platform/cpuid.h"

namespace pibench::standin {

// The identity the stand-in starts with. The struct's order is eax, ebx, ecx, edx.
// Leaf 0: highest leaf 1; "Genu" "ntel" "ineI" in ebx, ecx, edx.
inline constexpr cpuid_registers intel_leaf_0 = {0x00000001, 0x756E6547, 0x6C65746E, 0x49656E69};
// Leaf 1: eax a family 6 signature. ecx: SSE3 (bit 0), SSSE3 (bit 9), OSXSAVE (bit 27) clear.
// edx: FPU (0), CMOV (15), MMX (23), FXSR (24), SSE (25), SSE2 (26).
inline constexpr cpuid_registers intel_leaf_1 = {0x000306C3, 0x00000000, 0x00000201, 0x07808001};

// Leaves 0, 1 and 7 (sub-leaf 0) as read_cpuid answers them; leaves above leaf_0.eax (the highest
// leaf), every other leaf and every other sub-leaf answer zeros. Leaf 7 and xcr0 start at zero.
extern cpuid_registers leaf_0;
extern cpuid_registers leaf_1;
extern cpuid_registers leaf_7;
// What read_xcr0 answers. A correct caller asks only where leaf_1 sets OSXSAVE.
extern std::uint64_t xcr0;

// How many times read_cpuid and read_xcr0 have been called.
extern int cpuid_reads;
extern int xcr0_reads;

}  // namespace pibench::standin
