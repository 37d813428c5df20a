#include "isa/features.h"

namespace pibench {
namespace {

// CPUID leaf 1, ECX.
constexpr std::uint32_t leaf1_ecx_osxsave = 1u << 27;  // the OS has enabled XSAVE and XGETBV
constexpr std::uint32_t leaf1_ecx_avx = 1u << 28;
// CPUID leaf 7 sub-leaf 0, EBX.
constexpr std::uint32_t leaf7_ebx_avx2 = 1u << 5;
constexpr std::uint32_t leaf7_ebx_avx512f = 1u << 16;
// XCR0: the register states the OS saves. A vector instruction whose registers the OS does not save
// faults, however the processor advertises it.
constexpr std::uint64_t xcr0_sse = 1u << 1;        // XMM registers
constexpr std::uint64_t xcr0_ymm_upper = 1u << 2;  // upper halves of YMM0-15
constexpr std::uint64_t xcr0_ymm_state = xcr0_sse | xcr0_ymm_upper;
constexpr std::uint64_t xcr0_opmask = 1u << 5;     // k0-k7
constexpr std::uint64_t xcr0_zmm_upper = 1u << 6;  // upper halves of ZMM0-15
constexpr std::uint64_t xcr0_zmm_high = 1u << 7;   // ZMM16-31
constexpr std::uint64_t xcr0_zmm_state =
    xcr0_ymm_state | xcr0_opmask | xcr0_zmm_upper | xcr0_zmm_high;

bool has_all(std::uint64_t word, std::uint64_t bits) { return (word & bits) == bits; }

}  // namespace

isa_set isa_from_registers(const isa_registers& registers) {
  const std::uint32_t highest_leaf = registers.leaf0.eax;
  // Some processors answer a leaf above the highest with the highest leaf's values, so a word from
  // beyond it means nothing.
  const std::uint32_t ecx1 = highest_leaf >= 1 ? registers.leaf1.ecx : 0;
  const std::uint32_t ebx7 = highest_leaf >= 7 ? registers.leaf7.ebx : 0;
  if (!has_all(ecx1, leaf1_ecx_osxsave | leaf1_ecx_avx)) return 0;
  if (!has_all(registers.xcr0, xcr0_ymm_state)) return 0;

  if (!has_all(ebx7, leaf7_ebx_avx2)) return 0;

  // An OS that saves the YMM state but not the ZMM state (an older kernel, or a hypervisor that
  // hides it) faults on the first AVX-512 instruction, whatever leaf 7 says.
  const bool avx512 = has_all(ebx7, leaf7_ebx_avx512f) && has_all(registers.xcr0, xcr0_zmm_state);
  return isa_avx2 | (avx512 ? isa_avx512 : 0);
}

isa_registers read_isa_registers() {
  isa_registers registers;
  registers.leaf0 = read_cpuid(0);
  if (registers.leaf0.eax >= 1) registers.leaf1 = read_cpuid(1);
  if (registers.leaf0.eax >= 7) registers.leaf7 = read_cpuid(7, 0);
  if ((registers.leaf1.ecx & leaf1_ecx_osxsave) != 0) registers.xcr0 = read_xcr0();
  return registers;
}

}  // namespace pibench
