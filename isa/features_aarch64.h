// Which vector instruction sets the kernels may use on 64-bit ARM: what the operating system says
// the processor has, in its hardware-capability word (AT_HWCAP on Linux). There is no CPUID here;
// the decision is a pure function of that word, so that it can be tested with the words of
// processors we do not have. Included by isa/features.h, never on its own.
#pragma once

#include <cstdint>

namespace pibench {

// A set of instruction-set extensions beyond the family's baseline.
using isa_set = std::uint32_t;

// Advanced SIMD (NEON) on double lanes, with the floating-point unit it works on. Every ARMv8-A
// processor that runs a general-purpose system has both; asked all the same, so that a system that
// did not report them would get the scalar path rather than an illegal instruction.
inline constexpr isa_set isa_asimd = 1u << 0;

// The words the decision needs, as the system gives them.
struct isa_registers {
  std::uint64_t hwcap = 0;  // AT_HWCAP: bit 0 FP, bit 1 ASIMD
};

isa_set isa_from_registers(const isa_registers& registers);

// Reads the word above through the thin reader of platform/hwcap.h.
isa_registers read_isa_registers();

}  // namespace pibench
