// The processor's capabilities as the operating system reports them to a program, on processors
// that have no CPUID instruction: the hardware-capability word of the auxiliary vector (AT_HWCAP)
// on Linux. The only function that reads it; everything that decides something from the word takes
// it as a plain number, so it can be tested with fixtures.
#pragma once

#include <cstdint>

namespace pibench {

// AT_HWCAP, or 0 where the system has no such word.
std::uint64_t read_hwcap();

}  // namespace pibench
