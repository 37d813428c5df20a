#include "guarded/cpu_features.h"

namespace pibench {
namespace {

// "Genu", "ineI", "ntel" as CPUID returns them: four ASCII bytes per register, little-endian.
constexpr std::uint32_t vendor_ebx = 0x756E6547;
constexpr std::uint32_t vendor_edx = 0x49656E69;
constexpr std::uint32_t vendor_ecx = 0x6C65746E;

// Leaf 1, edx.
constexpr std::uint32_t edx_fpu = 1u << 0;
constexpr std::uint32_t edx_cmov = 1u << 15;
constexpr std::uint32_t edx_mmx = 1u << 23;
constexpr std::uint32_t edx_fxsr = 1u << 24;
constexpr std::uint32_t edx_sse = 1u << 25;
constexpr std::uint32_t edx_sse2 = 1u << 26;
// Leaf 1, ecx.
constexpr std::uint32_t ecx_sse3 = 1u << 0;
constexpr std::uint32_t ecx_ssse3 = 1u << 9;

constexpr const char* names[] = {"GENERIC_IA32", "X87",  "CMOV", "MMX",  "FXSAVE",
                                 "SSE",          "SSE2", "SSE3", "SSSE3"};
static_assert(sizeof names / sizeof names[0] == last_named_feature_bit + 1);

}  // namespace

const char* feature_name(int bit) {
  return bit >= 0 && bit <= last_named_feature_bit ? names[bit] : nullptr;
}

bool is_genuine_intel(const cpuid_registers& leaf0) {
  return leaf0.ebx == vendor_ebx && leaf0.edx == vendor_edx && leaf0.ecx == vendor_ecx;
}

std::uint64_t features_from_cpuid(const cpuid_registers& leaf0, const cpuid_registers& leaf1) {
  std::uint64_t set = feature_generic_ia32;
  if (leaf0.eax == 0 || !is_genuine_intel(leaf0)) return set;

  const std::uint32_t edx = leaf1.edx, ecx = leaf1.ecx;
  if (edx & edx_fpu) set |= feature_x87;
  if (edx & edx_cmov) set |= feature_cmov;
  if (edx & edx_mmx) set |= feature_mmx;
  // The SSE registers are only usable where the operating system can save them, which FXSAVE is
  // the sign of; without it no SSE level counts, whatever its own bit says.
  if (edx & edx_fxsr) {
    set |= feature_fxsave;
    if (edx & edx_sse) set |= feature_sse;
    if (edx & edx_sse2) set |= feature_sse2;
    if (ecx & ecx_sse3) set |= feature_sse3;
    if (ecx & ecx_ssse3) set |= feature_ssse3;
  }
  return set;
}

}  // namespace pibench
