// What the processor offers, as a set of named capabilities, decided from CPUID register words
// alone. The instruction itself is executed elsewhere (platform/cpuid.h), so every decision here
// can be fed fixtures.
#pragma once

#include <cstdint>

#include "platform/cpuid.h"

namespace pibench {

// One bit per capability. Bit 0 is the baseline every x86-64 processor has; the others are only
// trusted on a processor that identifies itself as "GenuineIntel", because the guarded programs
// are certified for that vendor's processors alone.
enum cpu_feature : std::uint64_t {
  feature_generic_ia32 = 1u << 0,
  feature_x87 = 1u << 1,
  feature_cmov = 1u << 2,
  feature_mmx = 1u << 3,
  feature_fxsave = 1u << 4,
  feature_sse = 1u << 5,
  feature_sse2 = 1u << 6,
  feature_sse3 = 1u << 7,
  feature_ssse3 = 1u << 8,
};

// Everything up to SSSE3; the baseline bit is not a requirement, it is always there.
inline constexpr std::uint64_t guarded_required_features = 0x1FE;

// The highest bit that has a name; later extensions would follow it.
inline constexpr int last_named_feature_bit = 8;

// The name the refusal message uses for the capability at `bit`, or nullptr for a bit without one.
const char* feature_name(int bit);

// The feature set from leaf 0 (eax: highest leaf; ebx, edx, ecx: the vendor) and leaf 1 (edx,
// ecx). leaf1 is only looked at when leaf 0 says it exists and the vendor is "GenuineIntel";
// otherwise the set is the baseline alone.
std::uint64_t features_from_cpuid(const cpuid_registers& leaf0, const cpuid_registers& leaf1);

// True when leaf 0's vendor words read "GenuineIntel" in the order ebx, edx, ecx.
bool is_genuine_intel(const cpuid_registers& leaf0);

}  // namespace pibench
