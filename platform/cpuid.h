// The processor's identity, read with the CPUID and XGETBV instructions. These are the only
// functions that execute them; everything that decides something from the values takes them as
// plain numbers, so it can be tested with fixtures.
#pragma once

#include <cstdint>

namespace pibench {

struct cpuid_registers {
  std::uint32_t eax, ebx, ecx, edx;
};

// CPUID with the given leaf and sub-leaf. Leaf 0 is always valid; any other only up to the
// highest leaf that leaf 0 reports in eax.
cpuid_registers read_cpuid(std::uint32_t leaf, std::uint32_t subleaf = 0);

// XCR0, the register states the operating system saves on a context switch. Valid only where
// CPUID leaf 1 reports OSXSAVE (ecx bit 27); elsewhere the instruction faults.
std::uint64_t read_xcr0();

}  // namespace pibench
