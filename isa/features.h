// Which vector instruction sets the block sum may use: what the processor offers and the operating
// system has agreed to save across context switches. The decision is a pure function of register
// values so that it can be tested with the register words of processors we do not have.
#pragma once

#include <cstdint>

#if defined(__aarch64__)
#include "isa/features_aarch64.h"
#elif !defined(__x86_64__)
#include "isa/features_portable.h"
#else

#include "platform/cpuid.h"

namespace pibench {

// A set of instruction-set extensions beyond the x86-64 baseline (which already includes SSE2).
using isa_set = std::uint32_t;

// AVX and AVX2 instructions, with the upper halves of the YMM registers saved by the OS.
inline constexpr isa_set isa_avx2 = 1u << 0;
// AVX-512 Foundation, with the opmask registers and both halves of the ZMM state saved by the OS.
// Only ever set together with isa_avx2: a path compiled for it may use AVX2 as well. The AVX-512
// paths use Foundation instructions alone, so no later AVX-512 extension is asked for.
inline constexpr isa_set isa_avx512 = 1u << 1;

// The register words the decision needs. Leaves above the highest one that leaf 0 reports, and
// XCR0 when OSXSAVE is clear, are not to be read; a reader leaves them zero, and the decision
// ignores them whatever they hold.
struct isa_registers {
  cpuid_registers leaf0{};  // eax: the highest basic leaf
  cpuid_registers leaf1{};  // ecx: OSXSAVE, AVX
  cpuid_registers leaf7{};  // sub-leaf 0; ebx: AVX2, AVX512F
  std::uint64_t xcr0 = 0;   // the register states the OS saves
};

isa_set isa_from_registers(const isa_registers& registers);

// Reads the words above on this processor through the thin CPUID/XGETBV reader, executing XGETBV
// only where OSXSAVE says it is enabled (elsewhere it faults).
isa_registers read_isa_registers();

}  // namespace pibench

#endif  // x86-64
